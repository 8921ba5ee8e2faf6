// The Windows entry point of kiven3-url. Windows hands a program its arguments
// in UTF-16; main would get them in the ANSI code page, which loses every
// character outside it. The arguments go on in UTF-8, and the standard
// streams carry bytes as they are (no LF to CR LF), so the program behaves
// as it does on Linux.

#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <io.h>

#include "cli/standard_streams.h"
#include "text/utf8.h"

namespace {

// UTF-8 of a UTF-16 argument. A lone surrogate is written as the three bytes
// its code would take, which is not UTF-8: the program then reports the
// argument as malformed instead of searching for something else.
std::string ToUtf8(const wchar_t* argument) {
  // wchar_t is UTF-16 on Windows.
  const std::u16string_view text(reinterpret_cast<const char16_t*>(argument),
                                 std::wcslen(argument));
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    kiven3::text::AppendUtf8(kiven3::text::NextCodePoint(text, i), out);
  }
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The program's own name is not an argument.
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(ToUtf8(argv[i]));
  const std::vector<std::string_view> args(arguments.begin(), arguments.end());
  return kiven3::cli::RunOnStandardStreams(args);
}
