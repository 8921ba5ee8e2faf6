// Registers tests/windows/fake_browser.exe as the program that opens http
// and https addresses, for the tests of the Windows build.
#pragma once

#include "platform/windows_api.h"
// Old segment keywords that windows.h defines; tests use the names.
#undef near
#undef far

#include <filesystem>
#include <string>

// The fake browser's path as Windows sees it; the build gives a Linux path
// when it cross-compiles, which Wine shows as drive Z:.
inline std::wstring WindowsPath(const char* built) {
  std::wstring path = std::filesystem::path(built).make_preferred().wstring();
  if (path.starts_with(L"\\") && !path.starts_with(L"\\\\")) path.insert(0, L"Z:");
  return path;
}

// Registers the fake browser as the "open" command for http and https: for
// the user, as Windows reads it, and in the merged classes root, which Wine
// reads without looking at the user's classes.
inline void RegisterFakeBrowser(const char* browser) {
  const std::wstring command = L"\"" + WindowsPath(browser) + L"\" \"%1\"";
  for (const std::wstring scheme : {L"http", L"https"}) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT}) {
      const std::wstring subkey = (root == HKEY_CURRENT_USER ? L"Software\\Classes\\" : L"") +
                                  scheme + L"\\shell\\open\\command";
      HKEY key = nullptr;
      if (RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                          nullptr) != ERROR_SUCCESS) {
        continue;
      }
      RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                     static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
      RegCloseKey(key);
    }
  }
}
