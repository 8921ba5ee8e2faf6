// kiven3-url: the search addresses and the query codecs from the command line,
// for scripts and for checking the codecs from outside. UTF-8 in and out.
//
// The core (Run) sees its arguments as UTF-8 and its standard streams as
// byte streams; main() at the end binds them to the process.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/engines_command.h"
#include "codecs/module1.h"
#include "platform/config_dir.h"
#include "platform/open_address.h"
#include "search/search_engine.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;
constexpr int kExitIo = 3;
constexpr int kExitLaunch = 4;
constexpr int kExitEngineFile = 5;

constexpr std::string_view kHelp =
    R"(Usage:
  kiven3-url search ENGINE [T1 [T2 [T3]]]
  kiven3-url search --lines ENGINE
  kiven3-url open ENGINE [T1 [T2 [T3]]]
  kiven3-url engines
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
      or the name of an engine of the user's engines file (see below).
      With --lines, reads the terms from standard input instead: each line
      holds up to three terms separated by tabs and gives one address line.
  open ENGINE [T1 [T2 [T3]]]
      As search, then hands the address to the desktop's launcher (xdg-open
      on Linux, open on macOS) and returns at once, without waiting for it.
      A launcher that cannot be started is an error (exit status 4).
  engines
      Lists every engine, one line each, its fields separated by tabs: the
      name, the encoding, and "built-in" or the engines file and line.
  encode SCHEME [TEXT]
      Prints the percent-encoded form of TEXT, one line. SCHEME is one of:
        utf8     UTF-8 bytes of the text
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
  The last line needs no line end. Each line is answered as soon as it has
  arrived, so the tool works in a pipeline fed bit by bit (tail -f, a
  coprocess). Each input line gives exactly one output line, so output and
  input stay aligned: a line that is not valid UTF-8, or that cannot be done
  (one too long to hold in memory), gives an empty output line and an error
  on standard error naming the line, and the other lines are still done. To
  encode a text ending in CR, give it as TEXT. When standard output cannot be
  written (the reader has gone), the tool stops at once.

Engines file:
  $XDG_CONFIG_HOME/kiven3/engines.toml (default ~/.config/kiven3/; on
  Windows %APPDATA%\kiven3\) adds engines. Each [[engine]] table has:
    name      used as ENGINE; not one of the built-in names
    address   "http://" or "https://", with {query} once, after the host
    encoding  utf-8, euc-jp, shift_jis or unicode-escape (the %u form)
    blank     optional: how a blank is written, "+" or "%20"
  For example:
    [[engine]]
    name = "shop"
    address = "http://shop.example.jp/search.php?keyword={query}"
    encoding = "euc-jp"

    [[engine]]
    name = "sjis-wiki"
    address = "https://wiki.example.jp/?cmd=search&word={query}"
    encoding = "shift_jis"
    blank = "%20"
  A bad engine is left out, a file with a TOML syntax error entirely; the
  errors are reported with file and line by engines, and by search and open
  when ENGINE is not found and the errors may concern it (exit status 5).

Invalid UTF-8 is refused: overlong forms, encoded surrogates (U+D800 to
U+DFFF), code points above U+10FFFF, incomplete sequences and stray bytes.

Exit status:
  0  success
  1  bad input: an argument or input line that is not valid UTF-8, or an
     input line that cannot be done (in line mode, after all lines are done)
  2  usage error: an unknown command, option, engine or scheme, a missing
     ENGINE or SCHEME, a fourth term, or a second TEXT
  3  standard input could not be read, standard output could not be
     written, or memory ran out
  4  open: the launcher could not be started
  5  the engines file has errors: in the engine asked for or the whole file
     (search, open), or anywhere (engines)
Errors are reported as one line on standard error.
)";

// Where the tool's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes as soon as any have arrived (it never waits for more);
  // 0 at the end; -1 on failure, with the reason in Error().
  virtual std::ptrdiff_t ReadSome(char* data, std::size_t size) = 0;
  virtual std::string Error() const = 0;
};

// Where they go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // All of `data`, or false with the reason in Error().
  virtual bool WriteAll(std::string_view data) = 0;
  virtual std::string Error() const = 0;
};

// The tool's standard streams.
struct Streams {
  ByteSource& in;
  ByteSink& out;
  ByteSink& err;
};

// One error line on standard error, the program's name first.
void Report(Streams& io, std::string_view message) {
  std::string line = "kiven3-url: ";
  line.append(message).append("\n");
  io.err.WriteAll(line);
}

int UsageError(Streams& io, std::string_view message) {
  std::string line(message);
  line.append(" (see kiven3-url --help)");
  Report(io, line);
  return kExitUsage;
}

std::string HexByte(std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {'0', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

// Strict UTF-8 to UTF-16, appended to `out`; with no `out`, only the check.
// On failure returns "at byte N: reason", N counting from 1.
std::optional<std::string> CheckUtf8(std::string_view in, std::u16string* out) {
  const auto byte_at = [&](std::size_t i) { return static_cast<std::uint8_t>(in[i]); };
  const auto at = [](std::size_t i) { return "at byte " + std::to_string(i + 1) + ": "; };
  std::size_t i = 0;
  while (i < in.size()) {
    const std::uint8_t b0 = byte_at(i);
    if (b0 < 0x80) {
      if (out != nullptr) out->push_back(b0);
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
    if (out == nullptr) {
    } else if (c >= 0x10000) {
      c -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(c));
    }
    i += length;
  }
  return std::nullopt;
}

std::optional<std::string> Utf8ToUtf16(std::string_view in, std::u16string& out) {
  out.clear();
  out.reserve(in.size());
  return CheckUtf8(in, &out);
}

// An argument echoed in an error message, quoted: control characters (C0, DEL,
// C1), quotes, backslashes and bytes that are not UTF-8 are written as
// escapes, so no argument can drive the terminal that shows the message.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    std::u16string unit;
    const bool whole = i + length <= text.size() &&
                       !CheckUtf8(text.substr(i, length), &unit).has_value() &&
                       !(unit[0] < 0x20 || (unit[0] >= 0x7F && unit[0] <= 0x9F));
    if (!whole) {
      out += "\\x" + HexByte(b).substr(2);
      length = 1;
    } else {
      if (b == '"' || b == '\\') out += '\\';
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out + "\"";
}

// Standard output, written in large pieces. After a failed write it reports
// once and drops everything else, and the caller stops.
class Output {
 public:
  Output(ByteSink& sink, ByteSink& err) : sink_(sink), err_(err) {}
  void Write(std::string_view text) {
    if (failed_) return;
    buffer_.append(text);
    if (buffer_.size() >= kFlushSize) Flush();
  }
  void Line(std::string_view text) {
    Write(text);
    Write("\n");
  }
  // Hands over what is buffered; false, after reporting it, when anything
  // written was lost.
  bool Flush() {
    if (!failed_ && !buffer_.empty()) {
      failed_ = !sink_.WriteAll(buffer_);
      if (failed_) {
        const std::string line =
            "kiven3-url: cannot write standard output: " + sink_.Error() + "\n";
        err_.WriteAll(line);
      }
      buffer_.clear();
    }
    return !failed_;
  }
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kFlushSize = 1 << 16;
  ByteSink& sink_;
  ByteSink& err_;
  std::string buffer_;
  bool failed_ = false;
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

// What line mode does to a line, piece by piece, so that a long line never
// needs the whole of its UTF-16 form or its output at once. The pieces end
// between characters, a surrogate pair is never split, and for the decoder
// no escape is split either.
struct LineWork {
  Encoder encoder = nullptr;  // null: decode
  bool hex = false;
  // Set: the line is done whole (a search needs all its terms at once).
  std::function<std::optional<std::string>(std::u16string_view, std::string&)> whole_line;
};

// Hexadecimal pairs separated by blanks; `first` says whether a byte of the
// same line came before.
void AppendHex(std::span<const std::uint8_t> bytes, bool first, std::string& out) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (const std::uint8_t byte : bytes) {
    if (!first) out.push_back(' ');
    first = false;
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0xF]);
  }
}

std::string DecodeText(std::u16string_view text, bool hex, bool first = true) {
  std::vector<std::uint8_t> bytes;
  Module1::UrlDecodeBytes(text, bytes);
  if (!hex) return std::string(bytes.begin(), bytes.end());
  std::string out;
  out.reserve(bytes.size() * 3);
  AppendHex(bytes, first, out);
  return out;
}
// One line of line mode: checked whole first, so a bad line gives no
// output at all, then done in pieces of at most kPieceSize bytes.
std::optional<std::string> DoLine(const LineWork& work, std::string_view line, std::u16string& text,
                                  Output& output) {
  constexpr std::size_t kPieceSize = 1 << 16;
  if (work.whole_line) {
    if (auto error = Utf8ToUtf16(line, text)) return "invalid UTF-8 " + *error;
    std::string answer;
    if (auto error = work.whole_line(text, answer)) return error;
    output.Line(answer);
    return std::nullopt;
  }
  if (line.size() > kPieceSize) {
    if (auto error = CheckUtf8(line, nullptr)) return "invalid UTF-8 " + *error;
  }
  bool first = true;
  do {
    std::size_t end = std::min(line.size(), kPieceSize);
    if (end < line.size()) {
      while ((static_cast<std::uint8_t>(line[end]) & 0xC0) == 0x80) --end;  // a whole character
      if (work.encoder == nullptr) {
        // An escape ends at most two characters (eight bytes) after its "%".
        const std::size_t percent = line.substr(end - 8, 8).find('%');
        if (percent != std::string_view::npos) end = end - 8 + percent;
      }
    }
    if (auto error = Utf8ToUtf16(line.substr(0, end), text)) return "invalid UTF-8 " + *error;
    if (work.encoder != nullptr) {
      output.Write(work.encoder(text));
    } else {
      const std::string bytes = DecodeText(text, work.hex, first);
      output.Write(bytes);
      first = first && bytes.empty();
    }
    line.remove_prefix(end);
  } while (!line.empty() && !output.failed());
  output.Write("\n");
  return std::nullopt;
}

// Feeds every line of standard input through the work, one output line per
// input line, each answered as soon as it has arrived. Returns the exit
// status.
int ForEachInputLine(Streams& io, LineWork work) {
  Output output(io.out, io.err);
  bool bad_line = false;
  std::size_t line_number = 0;
  std::string pending;        // the start of a line whose end has not come yet
  bool pending_lost = false;  // it did not fit in memory; the rest is skipped
  std::u16string text;
  const auto do_line = [&](std::string_view line) {
    ++line_number;
    if (pending_lost) {
      Report(io, "line " + std::to_string(line_number) + ": too long to hold in memory; skipped");
      bad_line = true;
      output.Line("");
      return;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    try {
      if (auto error = DoLine(work, line, text, output)) {
        Report(io, "line " + std::to_string(line_number) + ": " + *error);
        bad_line = true;
        output.Line("");
      }
    } catch (const std::exception& error) {
      // Not done (memory ran out, say): reported and skipped like an
      // invalid line, and the next lines still come.
      Report(io, "line " + std::to_string(line_number) + ": cannot be processed (" +
                     (dynamic_cast<const std::bad_alloc*>(&error) != nullptr ? "out of memory"
                                                                             : error.what()) +
                     "); skipped");
      bad_line = true;
      output.Line("");
    }
  };

  std::vector<char> chunk(1 << 16);
  for (;;) {
    // Answer what has come before waiting for more.
    if (!output.Flush()) return kExitIo;
    const std::ptrdiff_t got = io.in.ReadSome(chunk.data(), chunk.size());
    if (got < 0) {
      Report(io, "cannot read standard input: " + io.in.Error());
      output.Flush();
      return kExitIo;
    }
    if (got == 0) break;
    std::string_view data(chunk.data(), static_cast<std::size_t>(got));
    while (!data.empty() && !output.failed()) {
      const std::size_t end = data.find('\n');
      const std::string_view part = data.substr(0, end);
      if (end != std::string_view::npos && pending.empty() && !pending_lost) {
        do_line(part);
      } else if (!pending_lost) {
        try {
          pending.append(part);
        } catch (const std::bad_alloc&) {
          pending = std::string();
          pending_lost = true;
        }
        if (end != std::string_view::npos) do_line(pending);
      } else if (end != std::string_view::npos) {
        do_line({});
      }
      if (end == std::string_view::npos) break;
      pending.clear();
      pending_lost = false;
      data.remove_prefix(end + 1);
    }
    if (output.failed()) return kExitIo;
  }
  if (!pending.empty() || pending_lost) do_line(pending);
  if (!output.Flush()) return kExitIo;
  return bad_line ? kExitBadInput : kExitOk;
}

int RunSearch(Streams& io, bool open, bool lines, std::span<const std::string_view> operands) {
  // The engines file is read only by the commands that name an engine.
  const std::filesystem::path file = kiven3::platform::EnginesFile();
  const kiven3::EngineCatalogue catalogue = kiven3::EngineCatalogue::FromFile(file);
  const std::string names = kiven3::cli::EngineNames(catalogue);
  if (operands.empty()) return UsageError(io, "missing ENGINE: " + names);
  const kiven3::cli::EngineChoice choice = kiven3::cli::ChooseEngine(catalogue, operands[0]);
  if (choice.entry == nullptr && !choice.file_errors.empty()) {
    for (const std::string& error : choice.file_errors) Report(io, error);
    Report(io, "no usable engine " + Quoted(operands[0]));
    return kExitEngineFile;
  }
  if (choice.entry == nullptr) {
    return UsageError(io, "unknown engine " + Quoted(operands[0]) + ": use " + names);
  }
  const kiven3::CatalogueEntry& entry = *choice.entry;
  if (lines) {
    if (operands.size() > 1) {
      return UsageError(io, "no terms with --lines: they come from standard input");
    }
    LineWork work;
    work.whole_line = [&](std::u16string_view line, std::string& address) {
      std::u16string_view terms[3];
      for (std::size_t t = 0;; ++t) {
        const std::size_t tab = line.find(u'\t');
        if (t == 2 && tab != std::u16string_view::npos) {
          return std::optional<std::string>("more than three terms");
        }
        terms[t] = line.substr(0, tab);
        if (tab == std::u16string_view::npos) break;
        line.remove_prefix(tab + 1);
      }
      address = catalogue.Search(entry, terms[0], terms[1], terms[2]).address;
      return std::optional<std::string>();
    };
    return ForEachInputLine(io, std::move(work));
  }
  if (operands.size() > 4) return UsageError(io, "too many terms: at most three");

  std::u16string terms[3];
  for (std::size_t t = 1; t < operands.size(); ++t) {
    if (auto error = Utf8ToUtf16(operands[t], terms[t - 1])) {
      Report(io, "term " + std::to_string(t) + " is not valid UTF-8 " + *error);
      return kExitBadInput;
    }
  }
  const std::string address = catalogue.Search(entry, terms[0], terms[1], terms[2]).address;
  Output output(io.out, io.err);
  output.Line(address);
  // The address is out before the launcher starts.
  if (!output.Flush()) return kExitIo;
  if (open) {
    std::string why;
    std::u16string wide;
    // A user engine's address may hold UTF-8 beside the encoded query.
    Utf8ToUtf16(address, wide);
    if (!kiven3::platform::OpenAddress(wide, &why)) {
      Report(io, "cannot open the address: " + why);
      return kExitLaunch;
    }
  }
  return kExitOk;
}

int RunEncode(Streams& io, std::span<const std::string_view> operands) {
  if (operands.empty()) return UsageError(io, "missing SCHEME: utf8, eucjp, sjis or unicode");
  Encoder encoder = nullptr;
  for (const Scheme& scheme : kSchemes) {
    if (scheme.name == operands[0]) encoder = scheme.encoder;
  }
  if (encoder == nullptr) {
    return UsageError(
        io, "unknown scheme " + Quoted(operands[0]) + ": use utf8, eucjp, sjis or unicode");
  }
  if (operands.size() > 2) {
    return UsageError(io, "too many arguments: give one TEXT (quote it), or none to read lines");
  }
  if (operands.size() == 1) return ForEachInputLine(io, {encoder, false, nullptr});
  std::u16string text;
  if (auto error = Utf8ToUtf16(operands[1], text)) {
    Report(io, "TEXT is not valid UTF-8 " + *error);
    return kExitBadInput;
  }
  Output output(io.out, io.err);
  output.Line(encoder(text));
  return output.Flush() ? kExitOk : kExitIo;
}

int RunDecode(Streams& io, bool hex, std::span<const std::string_view> operands) {
  if (operands.size() > 1) {
    return UsageError(io, "too many arguments: give one TEXT (quote it), or none to read lines");
  }
  if (operands.empty()) return ForEachInputLine(io, {nullptr, hex, nullptr});
  std::u16string text;
  if (auto error = Utf8ToUtf16(operands[0], text)) {
    Report(io, "TEXT is not valid UTF-8 " + *error);
    return kExitBadInput;
  }
  Output output(io.out, io.err);
  if (hex) {
    output.Line(DecodeText(text, true));
  } else {
    output.Write(DecodeText(text, false));
  }
  return output.Flush() ? kExitOk : kExitIo;
}

int RunEngines(Streams& io, std::span<const std::string_view> operands) {
  if (!operands.empty()) return UsageError(io, "engines takes no arguments");
  const std::filesystem::path file = kiven3::platform::EnginesFile();
  const kiven3::EngineCatalogue catalogue = kiven3::EngineCatalogue::FromFile(file);
  const std::u8string name = file.u8string();
  Output output(io.out, io.err);
  output.Write(kiven3::cli::EnginesListing(catalogue, std::string(name.begin(), name.end())));
  if (!output.Flush()) return kExitIo;
  for (const kiven3::EngineFileError& error : catalogue.Errors()) Report(io, error.Text());
  return catalogue.Errors().empty() ? kExitOk : kExitEngineFile;
}

int PrintHelp(Streams& io) {
  Output output(io.out, io.err);
  output.Write(kHelp);
  return output.Flush() ? kExitOk : kExitIo;
}

int Run(Streams& io, std::span<const std::string_view> args) {
  if (args.empty()) {
    return UsageError(io, "missing command: search, open, engines, encode or decode");
  }
  const std::string_view command = args[0];
  if (command == "--help" || command == "-h") return PrintHelp(io);
  if (command != "search" && command != "open" && command != "engines" && command != "encode" &&
      command != "decode") {
    if (command.starts_with("-")) return UsageError(io, "unknown option " + Quoted(command));
    return UsageError(
        io, "unknown command " + Quoted(command) + ": use search, open, engines, encode or decode");
  }

  bool hex = false;
  bool lines = false;
  std::size_t first = 1;
  while (first < args.size() && args[first].size() > 1 && args[first][0] == '-') {
    const std::string_view option = args[first++];
    if (option == "--") break;
    if (option == "--help" || option == "-h") return PrintHelp(io);
    if (command == "decode" && option == "--hex") {
      hex = true;
    } else if (command == "search" && option == "--lines") {
      lines = true;
    } else {
      return UsageError(io, "unknown option " + Quoted(option) + " for " + std::string(command));
    }
  }
  const std::span<const std::string_view> operands = args.subspan(first);
  if (command == "search" || command == "open") {
    return RunSearch(io, command == "open", lines, operands);
  }
  if (command == "engines") return RunEngines(io, operands);
  if (command == "encode") return RunEncode(io, operands);
  return RunDecode(io, hex, operands);
}

// The process's standard streams, read and written through their file
// descriptors: a read returns what a pipe holds without waiting to fill a
// buffer.
#ifdef _WIN32
using IoSize = int;
IoSize ReadFd(int fd, char* data, std::size_t size) {
  return _read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
IoSize WriteFd(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
#else
using IoSize = ssize_t;
IoSize ReadFd(int fd, char* data, std::size_t size) { return read(fd, data, size); }
IoSize WriteFd(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
#endif

class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  std::ptrdiff_t ReadSome(char* data, std::size_t size) override {
    for (;;) {
      const IoSize n = ReadFd(fd_, data, size);
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      error_ = std::strerror(errno);
      return -1;
    }
  }
  std::string Error() const override { return error_; }

 private:
  int fd_;
  std::string error_;
};

class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  bool WriteAll(std::string_view data) override {
    while (!data.empty()) {
      const IoSize n = WriteFd(fd_, data.data(), data.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? std::strerror(errno) : "nothing written";
        return false;
      }
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  std::string Error() const override { return error_; }

 private:
  int fd_;
  std::string error_;
};

}  // namespace

#ifdef _WIN32
// Started by wmain (kiven3_url_windows.cpp) with the arguments in UTF-8.
int Kiven3UrlMain(int argc, char** argv) {
#else
int main(int argc, char** argv) {
#endif
#ifdef _WIN32
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
#endif
  FdSource in(0);
  FdSink out(1);
  FdSink err(2);
  Streams io{in, out, err};
  try {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : argc), argv + argc);
    return Run(io, args);
  } catch (const std::bad_alloc&) {
    Report(io, "out of memory");
  } catch (const std::exception& error) {
    Report(io, std::string("unexpected failure: ") + error.what());
  }
  return kExitIo;
}
