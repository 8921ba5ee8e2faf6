// kiven3-url: the search addresses and the query codecs from the command line,
// for scripts and for checking the codecs from outside. UTF-8 in and out.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "codecs/module1.h"
#include "platform/open_address.h"
#include "search/search_engine.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;
constexpr int kExitIo = 3;

constexpr std::string_view kHelp =
    R"(Usage:
  kiven3-url search ENGINE [T1 [T2 [T3]]]
  kiven3-url open ENGINE [T1 [T2 [T3]]]
  kiven3-url encode SCHEME [TEXT]
  kiven3-url decode [--hex] [TEXT]
  kiven3-url --help

Builds the search addresses of the kiven3 launcher and runs its query codecs.
Arguments, standard input and standard output are UTF-8.

Commands:
  search ENGINE [T1 [T2 [T3]]]
      Prints the search address of ENGINE for up to three terms, one line.
      The query is T1, a blank, T2, a blank, T3; a missing term is empty, as
      an empty term box is. ENGINE is one of:
        google   http://www.google.co.jp/search?... (the query in UTF-8)
        yahoo    http://search.yahoo.co.jp/bin/search?p=... (in EUC-JP)
        baidu    http://www.baidu.com/s?... (in UTF-8)
  open ENGINE [T1 [T2 [T3]]]
      As search, then hands the address to the desktop's launcher (xdg-open
      on Linux, open on macOS) and returns at once. A missing or failing
      launcher is not reported.
  encode SCHEME [TEXT]
      Prints the percent-encoded form of TEXT, one line. SCHEME is one of:
        utf8     UTF-8 bytes of each UTF-16 code unit
        eucjp    EUC-JP bytes, "%8E" before half-width katakana
        sjis     Shift_JIS (code page 932) bytes
        unicode  a "%uXXXX" escape for each UTF-16 code unit
      Without TEXT, encodes each line of standard input to one output line.
  decode [--hex] [TEXT]
      Decodes "%XX" escapes and "+" (a blank) to bytes. Other characters give
      their code page 932 byte; double-byte characters give none. Writes the
      bytes as they are, with no line end added; with --hex, writes them as
      upper-case hexadecimal pairs separated by single blanks, one line.
      Without TEXT, decodes each line of standard input to one output line
      (the bytes as they are, or hexadecimal with --hex, then a line end).
      Decoded bytes may themselves hold line ends; --hex keeps lines aligned.

Arguments:
  Terms and texts are taken exactly as given: blanks, empty arguments and a
  leading "-" included. Options (--help, -h, and --hex after decode) are read
  only between the command and its first argument; "--" there ends them. So
  everything after ENGINE or SCHEME is a term or text, "--" included:
    kiven3-url search google cats -dogs     (two terms: "cats", "-dogs")
    kiven3-url decode -- -41                (decodes the text "-41")

Standard input (encode and decode without TEXT):
  A line ends at a line feed (LF); a carriage return (CR) right before the LF
  belongs to the line end and is dropped, so files with CR LF line ends work.
  The last line needs no line end. Each input line gives exactly one output
  line, so output and input stay aligned: a line that is not valid UTF-8 gives
  an empty output line and an error on standard error naming the line, and
  the other lines are still done. To encode a text ending in CR, give it as
  TEXT.

Invalid UTF-8 is refused: overlong forms, encoded surrogates (U+D800 to
U+DFFF), code points above U+10FFFF, incomplete sequences and stray bytes.

Exit status:
  0  success
  1  bad input: an argument or input line that is not valid UTF-8 (in line
     mode, after all lines are done)
  2  usage error: an unknown command, option, engine or scheme, a missing
     ENGINE or SCHEME, a fourth term, or a second TEXT
  3  standard input could not be read, standard output could not be
     written, or memory ran out
Errors are reported as one line on standard error.
)";

// One error line on standard error, the program's name first.
void Report(std::string_view message) {
  std::string line = "kiven3-url: ";
  line.append(message).append("\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
}

int UsageError(std::string_view message) {
  std::string line(message);
  line.append(" (see kiven3-url --help)");
  Report(line);
  return kExitUsage;
}

std::string HexByte(std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {'0', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

// Strict UTF-8 to UTF-16. On failure returns "at byte N: reason", N counting
// from 1.
std::optional<std::string> Utf8ToUtf16(std::string_view in, std::u16string& out) {
  out.clear();
  out.reserve(in.size());
  const auto byte_at = [&](std::size_t i) { return static_cast<std::uint8_t>(in[i]); };
  const auto at = [](std::size_t i) { return "at byte " + std::to_string(i + 1) + ": "; };
  std::size_t i = 0;
  while (i < in.size()) {
    const std::uint8_t b0 = byte_at(i);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80;  // the allowed range of the second byte
    std::uint8_t high = 0xBF;
    if (b0 < 0xC0) return at(i) + "unexpected continuation byte " + HexByte(b0);
    if (b0 < 0xC2) return at(i) + "overlong form";
    if (b0 < 0xE0) {
      length = 2;
    } else if (b0 < 0xF0) {
      length = 3;
      if (b0 == 0xE0) low = 0xA0;
      if (b0 == 0xED) high = 0x9F;
    } else if (b0 < 0xF5) {
      length = 4;
      if (b0 == 0xF0) low = 0x90;
      if (b0 == 0xF4) high = 0x8F;
    } else if (b0 < 0xF8) {
      return at(i) + "code point above U+10FFFF";
    } else {
      return at(i) + "byte " + HexByte(b0) + " never appears in UTF-8";
    }
    if (i + 1 >= in.size() || byte_at(i + 1) < 0x80 || byte_at(i + 1) > 0xBF) {
      return at(i) + "incomplete sequence";
    }
    const std::uint8_t b1 = byte_at(i + 1);
    if (b1 < low) return at(i) + "overlong form";
    if (b1 > high) {
      return at(i) + (b0 == 0xED ? "encoded surrogate" : "code point above U+10FFFF");
    }
    char32_t c = b0 & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= in.size() || (byte_at(i + k) & 0xC0) != 0x80) {
        return at(i) + "incomplete sequence";
      }
      c = (c << 6) | (byte_at(i + k) & 0x3F);
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += length;
  }
  return std::nullopt;
}

class Output {
 public:
  void Write(std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
  }
  void Line(std::string_view text) {
    Write(text);
    Write("\n");
  }
  // False, after reporting it, when anything written was lost.
  bool Finish() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      Report(std::string("cannot write standard output: ") + std::strerror(errno));
      return false;
    }
    return true;
  }
};

using Encoder = std::string (*)(std::u16string_view);

struct Scheme {
  std::string_view name;
  Encoder encoder;
};

constexpr Scheme kSchemes[] = {
    {"utf8", &Module1::UrlEncodeUtf8},
    {"eucjp", &Module1::UrlEncodeEucJp},
    {"sjis", &Module1::UrlEncodeSjis},
    {"unicode", &Module1::UrlEncodeUnicode},
};

std::string DecodeText(std::u16string_view text, bool hex) {
  std::vector<std::uint8_t> bytes;
  Module1::UrlDecodeBytes(text, bytes);
  if (!hex) return std::string(bytes.begin(), bytes.end());
  std::string out;
  out.reserve(bytes.size() * 3);
  for (std::uint8_t byte : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.append(HexByte(byte), 2, 2);
  }
  return out;
}

// Feeds every line of standard input through the transform, one output line
// per input line. Returns the exit status.
template <typename Transform>
int ForEachInputLine(Output& output, Transform transform) {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  bool bad_line = false;
  std::size_t line_number = 0;
  std::string pending;
  std::u16string text;
  const auto do_line = [&](std::string_view line) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto error = Utf8ToUtf16(line, text)) {
      Report("line " + std::to_string(line_number) + ": invalid UTF-8 " + *error);
      bad_line = true;
      output.Line("");
      return;
    }
    output.Line(transform(text));
  };

  std::vector<char> chunk(1 << 16);
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), stdin);
    std::string_view data(chunk.data(), got);
    while (!data.empty()) {
      const std::size_t end = data.find('\n');
      if (end == std::string_view::npos) {
        pending.append(data);
        break;
      }
      if (pending.empty()) {
        do_line(data.substr(0, end));
      } else {
        pending.append(data.substr(0, end));
        do_line(pending);
        pending.clear();
      }
      data.remove_prefix(end + 1);
    }
    if (got < chunk.size()) break;
  }
  if (std::ferror(stdin)) {
    Report(std::string("cannot read standard input: ") + std::strerror(errno));
    output.Finish();
    return kExitIo;
  }
  if (!pending.empty()) do_line(pending);
  if (!output.Finish()) return kExitIo;
  return bad_line ? kExitBadInput : kExitOk;
}

int RunSearch(bool open, std::span<const std::string_view> operands) {
  if (operands.empty()) return UsageError("missing ENGINE: google, yahoo or baidu");
  const kiven3::EngineEntry* entry = nullptr;
  for (const kiven3::EngineEntry& candidate : kiven3::EngineTable()) {
    if (candidate.name == operands[0]) entry = &candidate;
  }
  if (entry == nullptr) {
    return UsageError("unknown engine \"" + std::string(operands[0]) +
                      "\": use google, yahoo or baidu");
  }
  if (operands.size() > 4) return UsageError("too many terms: at most three");

  std::u16string terms[3];
  for (std::size_t t = 1; t < operands.size(); ++t) {
    if (auto error = Utf8ToUtf16(operands[t], terms[t - 1])) {
      Report("term " + std::to_string(t) + " is not valid UTF-8 " + *error);
      return kExitBadInput;
    }
  }
  kiven3::EncodedQueryFields fields;
  const std::string address =
      kiven3::BuildSearchAddress(entry->engine, terms[0], terms[1], terms[2], fields);
  Output output;
  output.Line(address);
  // The address is out before the launcher starts.
  if (!output.Finish()) return kExitIo;
  if (open) {
    kiven3::platform::OpenAddress(std::u16string(address.begin(), address.end()));
  }
  return kExitOk;
}

int RunEncode(std::span<const std::string_view> operands) {
  if (operands.empty()) return UsageError("missing SCHEME: utf8, eucjp, sjis or unicode");
  Encoder encoder = nullptr;
  for (const Scheme& scheme : kSchemes) {
    if (scheme.name == operands[0]) encoder = scheme.encoder;
  }
  if (encoder == nullptr) {
    return UsageError("unknown scheme \"" + std::string(operands[0]) +
                      "\": use utf8, eucjp, sjis or unicode");
  }
  if (operands.size() > 2) {
    return UsageError("too many arguments: give one TEXT (quote it), or none to read lines");
  }
  Output output;
  if (operands.size() == 1) return ForEachInputLine(output, encoder);
  std::u16string text;
  if (auto error = Utf8ToUtf16(operands[1], text)) {
    Report("TEXT is not valid UTF-8 " + *error);
    return kExitBadInput;
  }
  output.Line(encoder(text));
  return output.Finish() ? kExitOk : kExitIo;
}

int RunDecode(bool hex, std::span<const std::string_view> operands) {
  if (operands.size() > 1) {
    return UsageError("too many arguments: give one TEXT (quote it), or none to read lines");
  }
  Output output;
  if (operands.empty()) {
    return ForEachInputLine(output, [hex](std::u16string_view t) { return DecodeText(t, hex); });
  }
  std::u16string text;
  if (auto error = Utf8ToUtf16(operands[0], text)) {
    Report("TEXT is not valid UTF-8 " + *error);
    return kExitBadInput;
  }
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  if (hex) {
    output.Line(DecodeText(text, true));
  } else {
    output.Write(DecodeText(text, false));
  }
  return output.Finish() ? kExitOk : kExitIo;
}

int PrintHelp() {
  Output output;
  output.Write(kHelp);
  return output.Finish() ? kExitOk : kExitIo;
}

int Run(std::span<const std::string_view> args) {
  if (args.empty()) return UsageError("missing command: search, open, encode or decode");
  const std::string_view command = args[0];
  if (command == "--help" || command == "-h") return PrintHelp();
  if (command != "search" && command != "open" && command != "encode" && command != "decode") {
    if (command.starts_with("-")) {
      return UsageError("unknown option \"" + std::string(command) + "\"");
    }
    return UsageError("unknown command \"" + std::string(command) +
                      "\": use search, open, encode or decode");
  }

  bool hex = false;
  std::size_t first = 1;
  while (first < args.size() && args[first].size() > 1 && args[first][0] == '-') {
    const std::string_view option = args[first++];
    if (option == "--") break;
    if (option == "--help" || option == "-h") return PrintHelp();
    if (command == "decode" && option == "--hex") {
      hex = true;
    } else {
      return UsageError("unknown option \"" + std::string(option) + "\" for " +
                        std::string(command));
    }
  }
  const std::span<const std::string_view> operands = args.subspan(first);
  if (command == "search" || command == "open") return RunSearch(command == "open", operands);
  if (command == "encode") return RunEncode(operands);
  return RunDecode(hex, operands);
}

}  // namespace

#ifdef _WIN32
// Started by wmain (kiven3_url_windows.cpp) with the arguments in UTF-8.
int Kiven3UrlMain(int argc, char** argv) {
#else
int main(int argc, char** argv) {
#endif
  try {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : argc), argv + argc);
    return Run(args);
  } catch (const std::bad_alloc&) {
    Report("out of memory");
  } catch (const std::exception& error) {
    Report(std::string("unexpected failure: ") + error.what());
  }
  return kExitIo;
}
