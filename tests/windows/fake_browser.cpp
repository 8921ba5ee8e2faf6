// A stand-in web browser for the Windows tests, registered for "http" in the
// test's Wine prefix. It waits (bounded) until the file named by
// KIVEN3_LAUNCH_GATE exists, when that is set, then appends its first argument
// in UTF-8 and a line feed to the file named by KIVEN3_LAUNCH_LOG, and, when
// KIVEN3_LAUNCH_ENVIRONMENT names a file, writes its environment there, one
// variable a line.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
  wchar_t gate[MAX_PATH];
  if (GetEnvironmentVariableW(L"KIVEN3_LAUNCH_GATE", gate, MAX_PATH) > 0) {
    for (int i = 0; i < 200 && GetFileAttributesW(gate) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
  }
  wchar_t log[MAX_PATH];
  if (GetEnvironmentVariableW(L"KIVEN3_LAUNCH_LOG", log, MAX_PATH) == 0) return 2;
  const std::wstring address = argc > 1 ? argv[1] : L"";
  const int size = WideCharToMultiByte(
      CP_UTF8, 0, address.c_str(), static_cast<int>(address.size()), nullptr, 0, nullptr, nullptr);
  std::string line(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, address.c_str(), static_cast<int>(address.size()), line.data(),
                      size, nullptr, nullptr);
  line.push_back('\n');
  wchar_t environment_log[MAX_PATH];
  if (GetEnvironmentVariableW(L"KIVEN3_LAUNCH_ENVIRONMENT", environment_log, MAX_PATH) > 0) {
    FILE* file = _wfopen(environment_log, L"wb");
    if (file == nullptr) return 3;
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
      const std::wstring wide(entry);
      std::string narrow(wide.begin(), wide.end());  // the names tested are ASCII
      narrow.push_back('\n');
      std::fwrite(narrow.data(), 1, narrow.size(), file);
    }
    FreeEnvironmentStringsW(block);
    std::fclose(file);
  }
  FILE* file = _wfopen(log, L"ab");
  if (file == nullptr) return 3;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
  return 0;
}
