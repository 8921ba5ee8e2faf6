// The engines file: good engines in each encoding give exact addresses, and
// each kind of bad file or entry is reported with its line, once, while the
// good engines stay usable.
#include "search/user_engines.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "search/engine_catalogue.h"
#include "text/utf16.h"

namespace kiven3 {
namespace {

// Six engines, covering all four encodings and both blank values. Without a blank key, the utf-8
// and euc-jp engines join terms with + while unicode-escape writes %u0020, as the expected
// addresses below show.
constexpr std::string_view kGoodFile = R"([[engine]]
name = "utf"
address = "https://u.example.jp/s?q={query}&x=1"
encoding = "utf-8"

[[engine]]
name = "shop"
address = "http://shop.example.jp/search.php?keyword={query}"
encoding = "euc-jp"

[[engine]]
name = "sjis-wiki"
address = "https://wiki.example.jp/?cmd=search&word={query}"
encoding = "shift_jis"
blank = "%20"

[[engine]]
name = "percent-u"
address = "http://p.example.jp/find?q={query}"
encoding = "unicode-escape"

[[engine]]
name = "percent-u plus"
address = "http://p.example.jp/find?q={query}"
encoding = "unicode-escape"
blank = "+"

[[engine]]
# A blank in a name is fine, and the scheme may be upper case.
name = "utf 20"
address = "HTTPS://u.example.jp/{query}/page"
encoding = "utf-8"
blank = "%20"
)";

// One expected address: an engine named as in kGoodFile, the three terms passed to Search, and the
// full address. Terms are always joined by two blanks, even empty ones, so kiven3, x and an empty
// term give kiven3+x+ and three empty terms give ++.
struct GoodCase {
  const char* engine;
  std::u16string terms[3];
  const char* address;
};

// The encoded queries are those of the encoders' own tests and of
// tests/support/engine_addresses.tsv, with the engine's blank.
const GoodCase kGoodCases[] = {
    {"utf", {u"検索", u"", u""}, "https://u.example.jp/s?q=%E6%A4%9C%E7%B4%A2++&x=1"},
    {"utf", {u"kiven3", u"x", u""}, "https://u.example.jp/s?q=kiven3+x+&x=1"},
    {"utf",
     {u"\U00020BB7野家", u"", u""},
     "https://u.example.jp/s?q=%F0%A0%AE%B7%E9%87%8E%E5%AE%B6++&x=1"},
    {"utf 20", {u"C++", u"a b", u""}, "HTTPS://u.example.jp/C%2B%2B%20a%20b%20/page"},
    {"shop",
     {u"東京", u"ﾎﾃﾙ", u"C++"},
     "http://shop.example.jp/search.php?keyword=%C5%EC%B5%FE+%8E%CE%8E%C3%8E%D9+C%2B%2B"},
    {"shop", {u"ｱ", u"", u""}, "http://shop.example.jp/search.php?keyword=%8E%B1++"},
    {"shop", {u"", u"", u""}, "http://shop.example.jp/search.php?keyword=++"},
    {"shop", {u"\U0001F600", u"", u""}, "http://shop.example.jp/search.php?keyword=%3F%3F++"},
    {"sjis-wiki",
     {u"検索", u"ｱ", u""},
     "https://wiki.example.jp/?cmd=search&word=%8C%9F%8D%F5%20%B1%20"},
    {"sjis-wiki", {u"C++", u"", u"x"}, "https://wiki.example.jp/?cmd=search&word=C%2B%2B%20%20x"},
    {"sjis-wiki", {u" a", u"", u""}, "https://wiki.example.jp/?cmd=search&word=%20a%20%20"},
    {"sjis-wiki",
     {u"\U0001F600", u"", u""},
     "https://wiki.example.jp/?cmd=search&word=%3F%3F%20%20"},
    {"percent-u", {u"検索", u"", u""}, "http://p.example.jp/find?q=%u691C%u7D22%u0020%u0020"},
    {"percent-u",
     {u"\U00020BB7", u"ｱ", u""},
     "http://p.example.jp/find?q=%uD842%uDFB7%u0020%uFF71%u0020"},
    {"percent-u plus", {u"C++", u"ｱ", u""}, "http://p.example.jp/find?q=C%u002B%u002B+%uFF71+"},
};

TEST(UserEngines, GoodEnginesGiveExactAddresses) {
  const UserEngines engines = ParseUserEngines(kGoodFile, "engines.toml");
  // gtest evaluates the streamed message only when the assertion fails, so front() is called only
  // on a non-empty list.
  ASSERT_TRUE(engines.errors.empty()) << engines.errors.front().Text();
  const EngineCatalogue catalogue{UserEngines(engines)};
  for (const GoodCase& c : kGoodCases) {
    const CatalogueEntry* entry = catalogue.Find(c.engine);
    ASSERT_NE(entry, nullptr) << c.engine;
    // A null user would mean a built-in engine answered to this name instead of the file's engine.
    ASSERT_NE(entry->user, nullptr) << c.engine;
    const SearchAddress search = catalogue.Search(*entry, c.terms[0], c.terms[1], c.terms[2]);
    EXPECT_EQ(search.address, c.address) << c.engine;
  }
}

// The parts a long query is built from in pieces: for every engine, built-in
// or the user's, they make the address Search makes, and a query cut at any
// place between characters encodes as the whole does.
TEST(UserEngines, AddressInPartsIsTheSearchAddress) {
  // The catalogue also holds the built-in engines, so each of kGoodCases' queries is run through
  // those as well, whatever engine the case names.
  const EngineCatalogue catalogue{ParseUserEngines(kGoodFile, "engines.toml")};
  for (const CatalogueEntry& entry : catalogue.Entries()) {
    for (const GoodCase& c : kGoodCases) {
      // JoinTerms gives the one string Search encodes. As the utf 20 case shows, C++, a b and an
      // empty term join as C++ a b with a trailing blank.
      const std::u16string query = JoinTerms(c.terms[0], c.terms[1], c.terms[2]);
      const std::string encoded = catalogue.EncodeQuery(entry, query);
      // The prefix, the encoded query and the suffix, concatenated, must equal Search's address
      // byte for byte.
      EXPECT_EQ(catalogue.AddressBeforeQuery(entry) + encoded + catalogue.AddressAfterQuery(entry),
                catalogue.Search(entry, c.terms[0], c.terms[1], c.terms[2]).address)
          << entry.name;
      // Each cut from 1 to size minus 1 gives two non-empty halves whose encodings, concatenated,
      // must equal the whole's, so no encoder may carry state across a cut.
      for (std::size_t cut = 1; cut < query.size(); ++cut) {
        // A cut before a low surrogate would split a pair. For U+20BB7 the pair sits at indices 0
        // and 1, so cut 1 is skipped.
        if (text::IsLowSurrogate(query[cut])) continue;
        const std::u16string_view whole = query;
        EXPECT_EQ(catalogue.EncodeQuery(entry, whole.substr(0, cut)) +
                      catalogue.EncodeQuery(entry, whole.substr(cut)),
                  encoded)
            << entry.name << " cut at " << cut;
      }
    }
  }
}

// Built-in engines come first in table order, then the file's in file order, each with its
// encoding as written.
TEST(UserEngines, CatalogueListsBuiltInEnginesFirstWithTheirEncodings) {
  const EngineCatalogue catalogue{ParseUserEngines(kGoodFile, "engines.toml")};
  std::vector<std::string> listed;
  for (const CatalogueEntry& entry : catalogue.Entries()) {
    listed.push_back(std::string(entry.name) + " " + std::string(entry.encoding) +
                     (entry.user != nullptr ? " user" : " built-in"));
  }
  // Name, encoding and origin share one string per engine, so a reordering or a wrong encoding
  // shows up as one readable difference.
  const std::vector<std::string> expected = {"google utf-8 built-in",
                                             "yahoo euc-jp built-in",
                                             "baidu utf-8 built-in",
                                             "utf utf-8 user",
                                             "shop euc-jp user",
                                             "sjis-wiki shift_jis user",
                                             "percent-u unicode-escape user",
                                             "percent-u plus unicode-escape user",
                                             "utf 20 utf-8 user"};
  EXPECT_EQ(listed, expected);
}

// One malformed file, with the exact errors expected in order and the names of the engines that
// must still parse.
struct BadCase {
  const char* name;
  std::string text;
  std::vector<std::string> errors;  // "file:line: message" in full
  std::vector<std::string> kept;    // the engines still usable
};

std::string Engine(std::string_view name, std::string_view address, std::string_view encoding) {
  return "[[engine]]\nname = \"" + std::string(name) + "\"\naddress = \"" + std::string(address) +
         "\"\nencoding = \"" + std::string(encoding) + "\"\n";
}

const std::string kGood = Engine("good", "http://g.example.jp/?q={query}", "utf-8");

// An error names the line of the offending key, or the header's line when a key is missing. A bad
// key drops only its own engine, as kGood is dropped in UnknownBlank and UnknownKeyInEngine. An
// unknown top-level key drops nothing, and an empty or comment-only file gives neither errors nor
// engines.
std::vector<BadCase> BadCases() {
  return {
      {"UnknownEncoding",
       kGood + Engine("x", "http://x.example.jp/?q={query}", "cp932"),
       {"engines.toml:8: unknown encoding \"cp932\": use utf-8, euc-jp, shift_jis or "
        "unicode-escape"},
       {"good"}},
      {"NoQuery",
       kGood + Engine("x", "http://x.example.jp/?q=", "utf-8"),
       {"engines.toml:7: address has no \"{query}\""},
       {"good"}},
      {"QueryTwice",
       Engine("x", "http://x.example.jp/?q={query}&r={query}", "utf-8") + kGood,
       {"engines.toml:3: address has \"{query}\" more than once"},
       {"good"}},
      {"OtherScheme",
       Engine("x", "ftp://x.example.jp/{query}", "utf-8"),
       {"engines.toml:3: address must begin with \"http://\" or \"https://\""},
       {}},
      {"SchemeOnlyInTheMiddle",
       Engine("x", "javascript:http://{query}", "utf-8"),
       {"engines.toml:3: address must begin with \"http://\" or \"https://\""},
       {}},
      {"QueryInTheHost",
       Engine("x", "http://{query}.example.jp/", "utf-8"),
       {"engines.toml:3: \"{query}\" must come after the host"},
       {}},
      {"NoHost",
       Engine("x", "https:///?q={query}", "utf-8"),
       {"engines.toml:3: address has no host"},
       {}},
      {"BlankInAddress",
       Engine("x", "http://x.example.jp/?q={query} --flag", "utf-8"),
       {"engines.toml:3: address holds a blank or a quote"},
       {}},
      {"QuoteInAddress",
       Engine("x", "http://x.example.jp/?q={query}\\\"", "utf-8"),
       {"engines.toml:3: address holds a blank or a quote"},
       {}},
      {"ControlCharacterInAddress",
       Engine("x", "http://x.example.jp/?q={query}\\n", "utf-8"),
       {"engines.toml:3: address holds a control character"},
       {}},
      {"C1ControlInAddress",
       Engine("x", "http://x.example.jp/\\u0085?q={query}", "utf-8"),
       {"engines.toml:3: address holds a control character"},
       {}},
      {"NameTwice",
       kGood + Engine("good", "http://other.example.jp/?q={query}", "euc-jp"),
       {"engines.toml:6: the name \"good\" is taken already (line 1)"},
       {"good"}},
      {"BuiltInName",
       Engine("yahoo", "http://x.example.jp/?q={query}", "utf-8") + kGood,
       {"engines.toml:2: the name \"yahoo\" belongs to a built-in engine"},
       {"good"}},
      {"EmptyName",
       Engine("", "http://x.example.jp/?q={query}", "utf-8"),
       {"engines.toml:2: name is empty"},
       {}},
      {"NameLikeAnOption",
       Engine("--help", "http://x.example.jp/?q={query}", "utf-8"),
       {"engines.toml:2: name begins with \"-\""},
       {}},
      {"NameWithControlCharacter",
       Engine("a\\tb", "http://x.example.jp/?q={query}", "utf-8"),
       {"engines.toml:2: name holds a control character"},
       {}},
      {"NameNotAString",
       "[[engine]]\nname = 3\naddress = \"http://x/{query}\"\n",
       {"engines.toml:2: \"name\" must be a string"},
       {}},
      {"MissingAddress",
       "[[engine]]\nname = \"x\"\nencoding = \"utf-8\"\n",
       {"engines.toml:1: \"address\" is missing"},
       {}},
      {"MissingEncoding",
       "[[engine]]\nname = \"x\"\naddress = \"http://x/?q={query}\"\n",
       {"engines.toml:1: \"encoding\" is missing"},
       {}},
      {"UnknownBlank",
       kGood + "blank = \"%2B\"\n",
       {"engines.toml:5: unknown blank \"%2B\": use \"+\" or \"%20\""},
       {}},
      {"UnknownKeyInEngine",
       kGood + "adress = \"http://x/\"\n",
       {"engines.toml:5: unknown key \"adress\""},
       {}},
      {"UnknownKeyAtTop",
       "title = \"mine\"\n" + kGood,
       {"engines.toml:1: unknown key \"title\"; engines are [[engine]] tables"},
       {"good"}},
      {"EngineNotATable",
       "engine = \"google\"\n",
       {"engines.toml:1: \"engine\" must be written as [[engine]] tables"},
       {}},
      {"EmptyFile", "", {}, {}},
      {"OnlyComments", "# no engines yet\n", {}, {}},
  };
}

// Whole error texts, file name and line included, and the kept names in order are compared for
// each case, and SCOPED_TRACE names the failing one.
TEST(UserEngines, BadEntriesAreReportedWithTheirLineAndLeftOut) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    const UserEngines engines = ParseUserEngines(c.text, "engines.toml");
    std::vector<std::string> errors;
    for (const EngineFileError& error : engines.errors) errors.push_back(error.Text());
    EXPECT_EQ(errors, c.errors);
    std::vector<std::string> kept;
    for (const UserEngine& engine : engines.engines) kept.push_back(engine.name);
    EXPECT_EQ(kept, c.kept);
  }
}

// A syntax error anywhere leaves out the whole file, good engines included.
// toml++'s own words vary between versions, the ending does not; the line is
// checked where it is beyond doubt (0: not checked).
TEST(UserEngines, SyntaxErrorLeavesOutTheWholeFile) {
  const struct {
    const char* name;
    std::string text;
    std::uint32_t line;
  } cases[] = {
      {"UnclosedHeader", kGood + "\n[[engine]\nname = \"x\"\n", 6},
      {"UnclosedString", kGood + "[[engine]]\nname = \"x\n", 6},
      {"BinaryJunk", kGood + std::string("\xFF\xFE\x00\x01junk", 8), 0},
      {"DeeplyNestedArrays", "a = " + std::string(100000, '['), 0},
      {"DeeplyNestedInlineTables",
       [] {
         // This is far beyond sixteen levels, so the refusal may be the nesting one rather than
         // toml++'s. Either way only the ending is checked.
         std::string text = "a = ";
         for (int i = 0; i < 100000; ++i) text += "{b=";
         return text;
       }(),
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UserEngines engines = ParseUserEngines(c.text, "engines.toml");
    EXPECT_TRUE(engines.engines.empty());
    // Exactly one error: a syntax error refuses the file at its first problem rather than once per
    // engine.
    ASSERT_EQ(engines.errors.size(), 1u);
    const std::string text = engines.errors.front().Text();
    if (c.line != 0) {
      EXPECT_TRUE(text.starts_with("engines.toml:" + std::to_string(c.line) + ": ")) << text;
    }
    // This fixed ending is what sets a whole-file refusal apart from a per-engine error.
    EXPECT_TRUE(text.ends_with("; no engine of the file is used")) << text;
  }
}

// Levels count table header parts, dotted key parts, arrays and inline
// tables; strings and comments count for nothing. The file's own engines
// are three deep.
TEST(UserEngines, NestingDeeperThanSixteenLevelsIsRefusedBeforeParsing) {
  // Concatenates part times times, to build headers, keys and brackets of exact depth.
  const auto repeat = [](std::string_view part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
  };
  const struct {
    const char* name;
    std::string text;
    std::uint32_t refused_at;  // 0: not refused for its depth
  } cases[] = {
      {"engines", kGood, 0},
      {"header of 16 parts", "[a" + repeat(".a", 15) + "]\n", 0},
      {"header of 17 parts", "[a" + repeat(".a", 16) + "]\n", 1},
      {"array of tables of 16", "[[a" + repeat(".a", 14) + "]]\n", 0},
      {"array of tables of 17", "[[a" + repeat(".a", 15) + "]]\n", 1},
      {"key of 16 parts", "x = 1\na" + repeat(".a", 15) + " = 1\n", 0},
      {"key of 17 parts", "x = 1\na" + repeat(".a", 16) + " = 1\n", 2},
      {"key under a header", "[a" + repeat(".a", 13) + "]\nb.b = 1\nb.b.b = 1\n", 3},
      {"arrays", "a = " + repeat("[", 15) + repeat("]", 15) + "\n", 0},
      {"arrays one deeper", "a = " + repeat("[", 16) + repeat("]", 16) + "\n", 1},
      {"arrays over lines", "a = [\n" + repeat("[\n", 15) + repeat("]\n", 16), 16},
      {"inline tables", "a = " + repeat("{b = ", 7) + "1" + repeat("}", 7) + "\n", 0},
      {"inline tables one deeper", "a = " + repeat("{b = ", 8) + "1" + repeat("}", 8) + "\n", 1},
      {"dotted keys in an inline table", "a = {b" + repeat(".b", 14) + " = 1}\n", 1},
      {"siblings stay shallow", "a = [" + repeat("[[1.5, 2.5], {x = [], y = {}}], ", 2000) + "]\n",
       0},
      {"quoted dots", "\"" + repeat("a.", 40) + "\" = 1\n[\"" + repeat("b.", 40) + "\"]\n", 0},
      {"brackets in strings and comments",
       "a = \"" + repeat("[", 40) + "\"\nb = '" + repeat("{", 40) + "'\n# " + repeat("[", 40) +
           "\nc = \"\"\"\n" + repeat("[", 40) + "\n\"\"\"\nd = '''" + repeat("[", 40) +
           "'''\ne = \"\\\"" + repeat("[", 40) + "\"\n",
       0},
      {"after a multi-line string", "a = \"\"\"\n\n\"\"\"\nb = " + repeat("[", 17), 4},
      {"a million brackets", "a = " + std::string(1 << 20, '['), 1},
      {"a million dots", "a" + repeat(".a", 1 << 19) + " = 1\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UserEngines engines = ParseUserEngines(c.text, "engines.toml");
    const std::string refusal = "engines.toml:" + std::to_string(c.refused_at) +
                                ": nested more than 16 levels deep; no engine of the file is used";
    // A refused file keeps no engine and carries this one error, word for word.
    if (c.refused_at != 0) {
      EXPECT_TRUE(engines.engines.empty());
      ASSERT_EQ(engines.errors.size(), 1u);
      EXPECT_EQ(engines.errors.front().Text(), refusal);
    } else {
      // None of these is a real engines file, so other errors such as unknown keys are allowed.
      // Only a depth refusal is ruled out.
      for (const EngineFileError& error : engines.errors) {
        EXPECT_EQ(error.Text().find("levels deep"), std::string::npos) << error.Text();
      }
    }
  }
}

// TOML allows characters other than ASCII only in strings and comments;
// toml++ may reach undefined behaviour classifying them, so it is handed the
// file in ASCII: strings escaped, literal ones as basic ones. Elsewhere such
// characters are refused, as are bytes that are not UTF-8.
TEST(UserEngines, ParserIsHandedAsciiWithTheSameMeaning) {
  // Puts a raw TOML value where an otherwise valid engine's name goes, so what the parser made of
  // that value shows up as the engine's name.
  const auto named = [](std::string_view name) {
    return "[[engine]]\nname = " + std::string(name) +
           "\naddress = \"http://x.example.jp/?q={query}\"\nencoding = \"utf-8\"\n";
  };
  const std::string not_ascii = "a character other than ASCII outside a string or comment";
  const std::string not_utf8 = "bytes that are not UTF-8";
  // The literal case shows that a backslash and a double quote in a literal string come out
  // unchanged after it becomes a basic one. The line-ending backslash case shows that the blanks
  // after it are still trimmed, and the quote cases show that one or two quotes before a closing
  // delimiter stay in the value.
  const struct {
    const char* name;
    std::string text;
    std::string kept;          // the first engine's name, when the file is read
    std::uint32_t refused_at;  // or the line it is refused at
    std::string reason;
  } cases[] = {
      {"hiragana key", kGood + "あ = \"x\"\n", "", 5, not_ascii},
      {"ideographic full stop after a value", "a = 1 。\n", "", 1, not_ascii},
      {"section sign after a string", kGood + "blank = \"+\"\xC2\xA7\n", "", 5, not_ascii},
      {"header", "[エンジン]\n", "", 1, not_ascii},
      {"ideographic blank",
       "a =\xE3\x80\x80"
       "1\n",
       "", 1, not_ascii},
      {"not UTF-8 in a string", named("\"a\xE3\x81\""), "", 2, not_utf8},
      {"not UTF-8 in a comment", "# \xFF\n" + kGood, "", 1, not_utf8},
      {"basic", named("\"検索 §\U0001F600\""), "検索 §\U0001F600", 0, ""},
      {"literal", named(R"('a\b"あ')"), R"(a\b"あ)", 0, ""},
      {"after a line-ending backslash", named("\"\"\"\\\n  \xC2\xA7あ\"\"\""), "§あ", 0, ""},
      {"quotes before the end of a literal", named("'''x'''''"), "x''", 0, ""},
      {"quotes before the end of a basic", named(R"("""y"""")"), "y\"", 0, ""},
      {"comments, quoted keys and multi-line strings",
       "# エンジン。\n\"キー\" = 'ひ'\nm = \"\"\"\nあ\\n\"\"\"\nl = '''\n'あ'\n'''\n" +
           named("'ひ'"),
       "ひ", 0, ""},
      {"byte order mark", "\xEF\xBB\xBF" + named("\"b\""), "b", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UserEngines engines = ParseUserEngines(c.text, "engines.toml");
    // A refusal has one fixed shape: the line, the reason, then the whole-file ending.
    if (c.refused_at != 0) {
      EXPECT_TRUE(engines.engines.empty());
      ASSERT_EQ(engines.errors.size(), 1u);
      EXPECT_EQ(engines.errors.front().Text(), "engines.toml:" + std::to_string(c.refused_at) +
                                                   ": " + c.reason +
                                                   "; no engine of the file is used");
    } else {
      // An ASSERT, so front() is never reached on an empty list.
      ASSERT_FALSE(engines.engines.empty());
      EXPECT_EQ(engines.engines.front().name, c.kept);
    }
  }
}

// Text from the file reaches a terminal or a message box: whatever it holds,
// errors show it escaped.
TEST(UserEngines, ErrorsShowTheFileTextEscaped) {
  // Characters from the file that a quoted key, encoding or blank holds appear as backslash-x
  // escapes of their bytes, while a name or address holding them is refused without being quoted.
  const struct {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"C1 in a key at the top", "\"\\u009b2J\" = 1\n",
       "engines.toml:1: unknown key \"\\xC2\\x9B2J\"; engines are [[engine]] tables"},
      {"escape in an engine's key", kGood + "\"\\u001b[31m\" = 1\n",
       "engines.toml:5: unknown key \"\\x1B[31m\""},
      {"bidi override in an encoding",
       Engine("x", "http://x.example.jp/?q={query}", "utf-8\\u202e"),
       "engines.toml:4: unknown encoding \"utf-8\\xE2\\x80\\xAE\": use utf-8, euc-jp, shift_jis "
       "or unicode-escape"},
      {"CSI in a blank", kGood + "blank = \"\\u009b\"\n",
       "engines.toml:5: unknown blank \"\\xC2\\x9B\": use \"+\" or \"%20\""},
      {"bidi override in a name",
       Engine("abc\\u202edef", "http://x.example.jp/?q={query}", "utf-8"),
       "engines.toml:2: name holds a control character"},
      {"isolate in an address", Engine("x", "http://x.example.jp/?q={query}\\u2066", "utf-8"),
       "engines.toml:3: address holds a control character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UserEngines engines = ParseUserEngines(c.text, "engines.toml");
    ASSERT_FALSE(engines.errors.empty());
    // Only the first error is compared, the one the case is about.
    EXPECT_EQ(engines.errors.front().Text(), c.error);
  }
  // toml++'s own message may quote the text it stopped at: escaped too.
  const UserEngines engines = ParseUserEngines("a = \x1B[2J\xC2\x9B\n", "engines.toml");
  // The raw bytes in the value make this a syntax error, and whatever toml++ quotes of them,
  // neither raw sequence may reach the text.
  ASSERT_EQ(engines.errors.size(), 1u);
  const std::string text = engines.errors.front().Text();
  EXPECT_EQ(text.find('\x1B'), std::string::npos) << text;
  EXPECT_EQ(text.find("\xC2\x9B"), std::string::npos) << text;
}

// The worst files within the limits, read on a thread with a small stack:
// neither the parse nor freeing what it built may run it out.
TEST(UserEngines, HostileFilesAreReadOnASmallStack) {
  // Appends part(i), with i counting up, until the text is within 200 bytes of 1 MiB. Each part is
  // shorter than that, so every file stays under 1 MiB.
  const auto fill = [](const std::function<std::string(int)>& part) {
    std::string text;
    for (int i = 0; text.size() < (1 << 20) - 200; ++i) text += part(i);
    return text;
  };
  // Files of close to 1 MiB packed with structures near the sixteen-level limit, or with thousands
  // of incomplete engine tables, plus two single-line files far past the limit.
  const std::vector<std::string> files = {
      fill([](int i) { return "[t" + std::to_string(i) + ".a.a.a.a.a.a.a.a.a.a.a.a.a.a.a]\n"; }),
      fill([](int i) {
        return "k" + std::to_string(i) + " = [[[[[[[[[[[[[[[1, 2], {a.b.c = []}]]]]]]]]]]]]]]\n";
      }),
      fill([](int i) { return "[[engine]]\nname = \"x" + std::to_string(i) + "\"\n"; }),
      fill([](int) { return "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a = 1\n"; }),
      "a = " + std::string(1 << 20, '['),
      "a = " + fill([](int) { return "{b = "; }),
  };
  // files goes in and the error counts come out. The thread is joined before errors is read, so no
  // lock is needed.
  struct Work {
    const std::vector<std::string>* files;
    std::vector<std::size_t> errors;
  } work{&files, {}};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  // A 256 KiB stack: recursion in parsing or in destroying the parsed tree that grew with the file
  // would overflow it and bring down the whole test process.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* argument) -> void* {
                  auto* work = static_cast<Work*>(argument);
                  for (const std::string& file : *work->files) {
                    work->errors.push_back(ParseUserEngines(file, "engines.toml").errors.size());
                  }
                  return nullptr;
                },
                &work),
            0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(work.errors.size(), files.size());
  // None of these files is a valid engines file, so each must give at least one error rather than
  // none or a crash.
  for (std::size_t errors : work.errors) EXPECT_GE(errors, 1u);
}

class EnginesFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each test runs in a process of its own, two at a time, where the
    // fixture's address is often the same: the name is random.
    dir_ = std::filesystem::temp_directory_path() /
           ("kiven3-engines-" + std::to_string(std::random_device{}()) + "-" +
            std::to_string(std::random_device{}()));
    // Any leftover directory of the same name is removed first, so no earlier run's file is read.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Binary mode, so bytes such as a byte order mark reach the file unchanged. The name is fixed,
  // so a later Write replaces the earlier file.
  std::filesystem::path Write(const std::string& text) {
    const std::filesystem::path file = dir_ / "engines.toml";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  // The path as UTF-8 bytes in a std::string, the form in which error texts begin.
  std::string Name(const std::filesystem::path& file) {
    const std::u8string utf8 = file.u8string();
    return {utf8.begin(), utf8.end()};
  }
  std::filesystem::path dir_;
};

// An absent file means no user engines and no error.
TEST_F(EnginesFileTest, MissingFileIsNoError) {
  const UserEngines engines = ReadUserEngines(dir_ / "engines.toml");
  EXPECT_TRUE(engines.engines.empty());
  EXPECT_TRUE(engines.errors.empty());
}

// Error texts start with the path as given, and the good engine before the bad one is still read.
TEST_F(EnginesFileTest, ReadsTheFileAndNamesItInErrors) {
  const std::filesystem::path file = Write(kGood + Engine("x", "http://x.example.jp/", "utf-8"));
  const UserEngines engines = ReadUserEngines(file);
  ASSERT_EQ(engines.engines.size(), 1u);
  ASSERT_EQ(engines.errors.size(), 1u);
  EXPECT_EQ(engines.errors.front().Text(), Name(file) + ":7: address has no \"{query}\"");
}

TEST_F(EnginesFileTest, FolderAndHugeFileAreRefusedWhole) {
  // A folder at the name gives one error with no line number.
  std::filesystem::create_directories(dir_ / "engines.toml");
  UserEngines engines = ReadUserEngines(dir_ / "engines.toml");
  ASSERT_EQ(engines.errors.size(), 1u);
  EXPECT_EQ(engines.errors.front().Text(), Name(dir_ / "engines.toml") + ": is not a file");
  std::filesystem::remove(dir_ / "engines.toml");

  // Comment lines of about a thousand bytes are added until the text passes 1 MiB, so an otherwise
  // valid file is refused whole by size alone.
  std::string huge = kGood;
  while (huge.size() <= (1 << 20)) huge += "# " + std::string(1000, 'x') + "\n";
  engines = ReadUserEngines(Write(huge));
  EXPECT_TRUE(engines.engines.empty());
  ASSERT_EQ(engines.errors.size(), 1u);
  EXPECT_TRUE(engines.errors.front().Text().ends_with(": is larger than 1 MiB; not read"));
}

// A byte order mark and a bad engine are in the file, and afterwards both its bytes and its
// modification time must be as they were before the read.
TEST_F(EnginesFileTest, FileIsNeverWritten) {
  const std::string text = "\xEF\xBB\xBF" + kGood + "[[engine]]\nname = 1\n";
  const std::filesystem::path file = Write(text);
  const auto before = std::filesystem::last_write_time(file);
  ReadUserEngines(file);
  std::ifstream in(file, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, text);
  EXPECT_EQ(std::filesystem::last_write_time(file), before);
}

}  // namespace
}  // namespace kiven3
