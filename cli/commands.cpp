/*
 * Dispatches a parsed command line to the search, open, engines, encode and decode commands, or
 * prints the help. Run turns a usage error from ParseArguments into exit status 2; otherwise it
 * hands the operands to one Run function, which checks its operand count before doing any work and
 * returns an exit status. The line-mode commands build a LineWork of callbacks and leave the
 * reading, splitting and writing to ForEachInputLine. The single-text commands check the
 * argument's size, convert it to UTF-16 and write through one Output; a failed Flush gives
 * kExitIo.
 */
#include "cli/commands.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/exit_status.h"
#include "codecs/codecs.h"
#include "platform/config_dir.h"
#include "platform/open_address.h"
#include "search/engine_catalogue.h"
#include "search/search_engine.h"
#include "text/hex.h"
#include "text/shown.h"
#include "text/utf8.h"

namespace kiven3::cli {
namespace {

// PrintHelp writes the help in three steps: this text, then one line for each entry of
// EngineTable, then kHelpAfterEngines, so the engine list printed always follows the table.
constexpr std::string_view kHelpBeforeEngines =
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
)";

// What the help shows of each engine's address after its host.
constexpr std::string_view HelpAddressTail(SearchEngine engine) {
  // Gives the address tail for each built-in engine; any other value gives an empty tail.
  switch (engine) {
    case SearchEngine::Google:
      return "/search?... (the query in UTF-8)";
    case SearchEngine::YahooJapan:
      return "/bin/search?p=... (in EUC-JP)";
    case SearchEngine::Baidu:
      return "/s?... (in UTF-8)";
  }
  return "";
}

constexpr std::string_view kHelpAfterEngines =
    R"(      or the name of an engine of the user's engines file (see below).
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

Standard input (search --lines, and encode and decode without TEXT):
  A line ends at a line feed (LF); a carriage return (CR) right before the LF
  belongs to the line end and is dropped, so files with CR LF line ends work.
  The last line needs no line end. Each line is answered as soon as it has
  arrived, so the tool works in a pipeline fed bit by bit (tail -f, a
  coprocess). Each input line gives exactly one output line, so output and
  input stay aligned: a line that is not valid UTF-8, that is longer than
  64 MiB (67108864 bytes, its line end not counted), or that cannot be done
  (memory ran out) gives an empty output line and an error on standard error
  naming the line, and the other lines are still done. A line is held until
  its end has come, but never more than 64 MiB of it: a longer line is
  answered as soon as it passes that size, and the rest of it is read and
  dropped. So whatever the input, the tool needs less than 128 MiB of memory.
  A TEXT, and the terms of a search together, may not be longer than 64 MiB
  either. To encode a text ending in CR, give it as TEXT. When standard
  output cannot be written (the reader has gone), the tool stops at once.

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
  A bad engine is left out, a file with a TOML syntax error entirely, as is
  a file larger than 1 MiB or nested more than 16 levels deep (header and
  key parts, arrays, inline tables); the errors are reported with file and
  line by engines, and by search and open when ENGINE is not found and the
  errors concern it (exit status 5).

Invalid UTF-8 is refused: overlong forms, encoded surrogates (U+D800 to
U+DFFF), code points above U+10FFFF, incomplete sequences and stray bytes.

Exit status:
  0  success
  1  bad input: an argument or input line that is not valid UTF-8 or is
     longer than 64 MiB, or an input line that cannot be done (in line mode,
     after all lines are done)
  2  usage error: an unknown command, option, engine or scheme, a missing
     ENGINE or SCHEME, a fourth term, or a second TEXT
  3  standard input could not be read, standard output could not be
     written, or memory ran out
  4  open: the launcher could not be started
  5  the engines file has errors: in the engine asked for or the whole file
     (search, open), or anywhere (engines)
Errors are reported as one line on standard error.
)";

// Ties the help's figures to the constant: 64 << 20 is 67108864 bytes, the 64 MiB the help names,
// and the memory bound it states is derived from that size.
static_assert(kMaxLineSize == 64 << 20, "the help gives the longest line and the memory it takes");

// "google, yahoo, baidu or shop": every engine's name, built-in ones first.
std::string EngineNames(const EngineCatalogue& catalogue) {
  // Puts ", " between names and " or " before the last one. Two entries a and b give "a or b",
  // three give "a, b or c", one gives just its name and none give an empty string.
  const std::vector<CatalogueEntry>& entries = catalogue.Entries();
  std::string names;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) names.append(i + 1 == entries.size() ? " or " : ", ");
    names.append(entries[i].name);
  }
  return names;
}

// Every usage error goes through here. The message gains a pointer to the help and is reported as
// one line, and the result is exit status 2, so callers can return it directly.
int UsageError(Streams& io, std::string_view message) {
  std::string line(message);
  line.append(" (see kiven3-url --help)");
  Report(io, line);
  return kExitUsage;
}

using Encoder = std::string (*)(std::u16string_view);

// Pairs a scheme name given on the command line with its encoder; RunEncode scans kSchemes to find
// it.
struct Scheme {
  std::string_view name;
  Encoder encoder;
};

constexpr Scheme kSchemes[] = {
    {"utf8", &codecs::UrlEncodeUtf8},
    {"eucjp", &codecs::UrlEncodeEucJp},
    {"sjis", &codecs::UrlEncodeSjis},
    {"unicode", &codecs::UrlEncodeUnicode},
};

// Hexadecimal pairs separated by blanks; `first` says whether a byte of the
// same line came before.
void AppendHex(std::span<const std::uint8_t> bytes, bool first, std::string& out) {
  // With first true, the bytes 0x41 0x0A give "41 0A"; with first false they give " 41 0A". This
  // way a line decoded in several pieces keeps exactly one blank between every pair.
  for (const std::uint8_t byte : bytes) {
    if (!first) out.push_back(' ');
    first = false;
    out.push_back(text::kHexDigits[byte >> 4]);
    out.push_back(text::kHexDigits[byte & 0xF]);
  }
}

// Decodes the escapes to raw bytes, then returns them either unchanged as a byte string or as
// hexadecimal. The reserve covers three characters per byte: two digits and a blank.
std::string DecodeText(std::u16string_view text, bool hex, bool first = true) {
  std::vector<std::uint8_t> bytes;
  codecs::UrlDecodeBytes(text, bytes);
  if (!hex) return std::string(bytes.begin(), bytes.end());
  std::string out;
  out.reserve(bytes.size() * 3);
  AppendHex(bytes, first, out);
  return out;
}

// A line of search --lines: up to three terms separated by tabs, done in
// pieces. The query is the line with blanks for its tabs and one more blank
// for each missing term, as JoinTerms joins them.
LineWork SearchLines(const EngineCatalogue& catalogue, const CatalogueEntry& entry) {
  // frame builds the fixed text around the encoded query, and piece encodes each part of the line.
  // Both capture catalogue and entry by reference, so the LineWork may only be used while those
  // two exist, as it is in RunSearch.
  LineWork work;
  work.frame = [&catalogue, &entry](std::string_view line, std::string& before,
                                    std::string& after) -> std::optional<std::string> {
    // Tabs separate terms, so their count decides the case. "cats\tdogs" has one tab, so two
    // terms, and gets one encoded blank after the query for the empty third term. A line with no
    // tab gets two blanks, and three or more tabs refuse the line.
    const auto tabs = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'));
    if (tabs > 2) return "more than three terms";
    before = catalogue.AddressBeforeQuery(entry);
    after = catalogue.EncodeQuery(entry, std::u16string(2 - tabs, u' ')) +
            catalogue.AddressAfterQuery(entry);
    return std::nullopt;
  };
  work.piece = [&catalogue, &entry](std::u16string_view piece, bool) {
    std::u16string query(piece);
    // Tabs become blanks in each piece, because the query joins its terms with single blanks.
    std::replace(query.begin(), query.end(), u'\t', u' ');
    return catalogue.EncodeQuery(entry, query);
  };
  return work;
}

// An argument is held to the limit of a line of standard input.
int ArgumentTooLong(Streams& io, std::string_view what) {
  // Uses the same wording as for an over-long input line, so arguments and lines are reported
  // alike, with exit status 1.
  Report(io, std::string(what) + " " + TooLongMessage());
  return kExitBadInput;
}

int RunSearch(Streams& io, bool open, bool lines, std::span<const std::string_view> operands) {
  // The engines file is read only by the commands that name an engine.
  const EngineCatalogue catalogue = EngineCatalogue::FromFile(platform::EnginesFile());
  // The catalogue is loaded before the operand check so that the missing-ENGINE message can list
  // the user's engines along with the built-in ones.
  if (operands.empty()) return UsageError(io, "missing ENGINE: " + EngineNames(catalogue));
  const CatalogueEntry* entry = catalogue.Find(operands[0]);
  if (entry == nullptr) {
    // Only errors that may have left this very engine out make the file the
    // reason; a name found nowhere is a usage error whatever else is wrong.
    const std::vector<EngineFileError> errors = catalogue.ErrorsFor(operands[0]);
    if (errors.empty()) {
      return UsageError(
          io, "unknown engine " + text::Quoted(operands[0]) + ": use " + EngineNames(catalogue));
    }
    // Each relevant file error is reported on its own line before the summary line, and the status
    // is 5 rather than the usage status 2.
    for (const EngineFileError& error : errors) Report(io, error.Text());
    Report(io, "no usable engine " + text::Quoted(operands[0]));
    return kExitEngineFile;
  }
  if (lines) {
    // In line mode ENGINE must be the only operand, since the terms come from standard input.
    if (operands.size() > 1) {
      return UsageError(io, "no terms with --lines: they come from standard input");
    }
    return ForEachInputLine(io, SearchLines(catalogue, *entry));
  }
  // Four operands are ENGINE plus three terms; anything more is a usage error, found before any
  // size or UTF-8 check.
  if (operands.size() > 4) return UsageError(io, "too many terms: at most three");
  std::size_t terms_size = 0;
  for (const std::string_view term : operands.subspan(1)) terms_size += term.size();
  // The limit applies to the sum of the terms' UTF-8 byte sizes and is checked before anything is
  // converted: three terms of 30 MiB each exceed it, although each one alone fits.
  if (terms_size > kMaxLineSize) return ArgumentTooLong(io, "the terms together are");

  // Terms not given stay empty strings, so a missing term is passed as an empty one. An invalid
  // term is reported by its position, 1 to 3.
  std::u16string terms[3];
  for (std::size_t t = 1; t < operands.size(); ++t) {
    if (auto error = text::Utf8ToUtf16(operands[t], terms[t - 1])) {
      Report(io, "term " + std::to_string(t) + " is not valid UTF-8 " + *error);
      return kExitBadInput;
    }
  }
  const std::string address = catalogue.Search(*entry, terms[0], terms[1], terms[2]).address;
  Output output(io.out, io.err);
  output.Line(address);
  // The address is out before the launcher starts.
  if (!output.Flush()) return kExitIo;
  if (open) {
    std::string why;
    std::u16string wide;
    // A user engine's address may hold UTF-8 beside the encoded query; a
    // valid address is all the file lets through.
    text::Utf8ToUtf16(address, wide);
    // When the launcher cannot be started, the reason left in why is reported. The address has
    // already been printed, and the status is 4.
    if (!platform::OpenAddress(wide, &why)) {
      Report(io, "cannot open the address: " + why);
      return kExitLaunch;
    }
  }
  return kExitOk;
}

int RunEncode(Streams& io, std::span<const std::string_view> operands) {
  if (operands.empty()) return UsageError(io, "missing SCHEME: utf8, eucjp, sjis or unicode");
  Encoder encoder = nullptr;
  // The loop has no break, but each name appears only once in kSchemes, so at most one entry
  // matches.
  for (const Scheme& scheme : kSchemes) {
    if (scheme.name == operands[0]) encoder = scheme.encoder;
  }
  if (encoder == nullptr) {
    return UsageError(
        io, "unknown scheme " + text::Quoted(operands[0]) + ": use utf8, eucjp, sjis or unicode");
  }
  // The operands are SCHEME and at most one TEXT; SCHEME alone switches to reading lines from
  // standard input.
  if (operands.size() > 2) {
    return UsageError(io, "too many arguments: give one TEXT (quote it), or none to read lines");
  }
  if (operands.size() == 1) {
    LineWork work;
    // Each piece of a line is encoded on its own, and the first-piece flag plays no part in
    // encoding.
    work.piece = [encoder](std::u16string_view piece, bool) { return encoder(piece); };
    return ForEachInputLine(io, work);
  }
  if (operands[1].size() > kMaxLineSize) return ArgumentTooLong(io, "TEXT is");
  std::u16string utf16;
  if (auto error = text::Utf8ToUtf16(operands[1], utf16)) {
    Report(io, "TEXT is not valid UTF-8 " + *error);
    return kExitBadInput;
  }
  Output output(io.out, io.err);
  output.Line(encoder(utf16));
  // Gives status 3 when standard output could not be written, otherwise 0.
  return output.Flush() ? kExitOk : kExitIo;
}

int RunDecode(Streams& io, bool hex, std::span<const std::string_view> operands) {
  // decode takes no SCHEME, so TEXT is operand 0, and no operand at all means line mode.
  if (operands.size() > 1) {
    return UsageError(io, "too many arguments: give one TEXT (quote it), or none to read lines");
  }
  if (operands.empty()) {
    LineWork work;
    // The first-piece flag is passed on, so the hexadecimal pieces of one line are joined by a
    // blank instead of running together.
    work.piece = [hex](std::u16string_view piece, bool first) {
      return DecodeText(piece, hex, first);
    };
    work.keeps_escapes = true;
    return ForEachInputLine(io, work);
  }
  if (operands[0].size() > kMaxLineSize) return ArgumentTooLong(io, "TEXT is");
  std::u16string utf16;
  if (auto error = text::Utf8ToUtf16(operands[0], utf16)) {
    Report(io, "TEXT is not valid UTF-8 " + *error);
    return kExitBadInput;
  }
  Output output(io.out, io.err);
  // With --hex the output is one line. Raw bytes are written with no line end added, so the output
  // is exactly the decoded bytes.
  if (hex) {
    output.Line(DecodeText(utf16, true));
  } else {
    output.Write(DecodeText(utf16, false));
  }
  return output.Flush() ? kExitOk : kExitIo;
}

int RunEngines(Streams& io, std::span<const std::string_view> operands) {
  if (!operands.empty()) return UsageError(io, "engines takes no arguments");
  const EngineCatalogue catalogue = EngineCatalogue::FromFile(platform::EnginesFile());
  // A name may hold blanks, so the fields are separated by tabs.
  Output output(io.out, io.err);
  for (const CatalogueEntry& entry : catalogue.Entries()) {
    output.Write(entry.name);
    output.Write("\t");
    output.Write(entry.encoding);
    output.Write("\t");
    output.Line(entry.user != nullptr ? catalogue.File() + ":" + std::to_string(entry.user->line)
                                      : "built-in");
  }
  // The listing is flushed before the file errors go to standard error, and a write failure
  // returns 3 without reporting them. Any file error makes the status 5, even though every usable
  // engine was listed.
  if (!output.Flush()) return kExitIo;
  for (const EngineFileError& error : catalogue.Errors()) Report(io, error.Text());
  return catalogue.Errors().empty() ? kExitOk : kExitEngineFile;
}

int PrintHelp(Streams& io) {
  Output output(io.out, io.err);
  output.Write(kHelpBeforeEngines);
  for (const EngineEntry& engine : EngineTable()) {
    std::string line = "        ";
    // After an eight-blank indent, each name is padded to nine columns so the addresses line up: a
    // six-letter name gets three blanks.
    line.append(engine.name).append(9 - engine.name.size(), ' ');
    line.append("http://").append(engine.host).append(HelpAddressTail(engine.engine));
    output.Line(line);
  }
  output.Write(kHelpAfterEngines);
  return output.Flush() ? kExitOk : kExitIo;
}

}  // namespace

int Run(Streams& io, std::span<const std::string_view> args) {
  const Arguments arguments = ParseArguments(args);
  // A usage error from parsing takes precedence, so no command runs when the command line is
  // wrong.
  if (!arguments.usage_error.empty()) return UsageError(io, arguments.usage_error);
  switch (arguments.command) {
    case Command::Help:
      return PrintHelp(io);
    case Command::Search:
    case Command::Open:
      return RunSearch(io, arguments.command == Command::Open, arguments.lines, arguments.operands);
    case Command::Engines:
      return RunEngines(io, arguments.operands);
    case Command::Encode:
      return RunEncode(io, arguments.operands);
    case Command::Decode:
      return RunDecode(io, arguments.hex, arguments.operands);
  }
  // Reached only for a Command value outside the enumerators handled above.
  return kExitUsage;
}

}  // namespace kiven3::cli
