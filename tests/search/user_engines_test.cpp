// The engines file: good engines in each encoding give exact addresses, and
// each kind of bad file or entry is reported with its line, once, while the
// good engines stay usable.
#include "search/user_engines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "search/engine_catalogue.h"
#include "text/utf16.h"

namespace kiven3 {
namespace {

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
  ASSERT_TRUE(engines.errors.empty()) << engines.errors.front().Text();
  const EngineCatalogue catalogue{UserEngines(engines)};
  for (const GoodCase& c : kGoodCases) {
    const CatalogueEntry* entry = catalogue.Find(c.engine);
    ASSERT_NE(entry, nullptr) << c.engine;
    ASSERT_NE(entry->user, nullptr) << c.engine;
    const SearchAddress search = catalogue.Search(*entry, c.terms[0], c.terms[1], c.terms[2]);
    EXPECT_EQ(search.address, c.address) << c.engine;
  }
}

// The parts a long query is built from in pieces: for every engine, built-in
// or the user's, they make the address Search makes, and a query cut at any
// place between characters encodes as the whole does.
TEST(UserEngines, AddressInPartsIsTheSearchAddress) {
  const EngineCatalogue catalogue{ParseUserEngines(kGoodFile, "engines.toml")};
  for (const CatalogueEntry& entry : catalogue.Entries()) {
    for (const GoodCase& c : kGoodCases) {
      const std::u16string query = JoinTerms(c.terms[0], c.terms[1], c.terms[2]);
      const std::string encoded = catalogue.EncodeQuery(entry, query);
      EXPECT_EQ(catalogue.AddressBeforeQuery(entry) + encoded + catalogue.AddressAfterQuery(entry),
                catalogue.Search(entry, c.terms[0], c.terms[1], c.terms[2]).address)
          << entry.name;
      for (std::size_t cut = 1; cut < query.size(); ++cut) {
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

TEST(UserEngines, CatalogueListsBuiltInEnginesFirstWithTheirEncodings) {
  const EngineCatalogue catalogue{ParseUserEngines(kGoodFile, "engines.toml")};
  std::vector<std::string> listed;
  for (const CatalogueEntry& entry : catalogue.Entries()) {
    listed.push_back(std::string(entry.name) + " " + std::string(entry.encoding) +
                     (entry.user != nullptr ? " user" : " built-in"));
  }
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
    ASSERT_EQ(engines.errors.size(), 1u);
    const std::string text = engines.errors.front().Text();
    if (c.line != 0) {
      EXPECT_TRUE(text.starts_with("engines.toml:" + std::to_string(c.line) + ": ")) << text;
    }
    EXPECT_TRUE(text.ends_with("; no engine of the file is used")) << text;
  }
}

TEST(UserEngines, DeeplyDottedKeysAreRefusedBeforeParsing) {
  for (const char* format : {"a%s = 1\n", "[a%s]\n"}) {
    std::string dots;
    while (dots.size() < (1 << 19)) dots += ".a";
    std::string text(dots.size() + 16, '\0');
    text.resize(
        static_cast<std::size_t>(std::snprintf(text.data(), text.size(), format, dots.c_str())));
    const UserEngines engines = ParseUserEngines(kGood + text, "engines.toml");
    EXPECT_TRUE(engines.engines.empty());
    ASSERT_EQ(engines.errors.size(), 1u);
    EXPECT_EQ(engines.errors.front().Text(),
              "engines.toml:5: more than 256 dots in one line; no engine of the file is used");
  }
  // As many as a header and a key may have are still read.
  std::string header = "[a", key = "b";
  for (int i = 0; i < 255; ++i) header += ".a", key += ".b";
  const UserEngines engines = ParseUserEngines(header + "]\n" + key + " = 1\n", "engines.toml");
  ASSERT_EQ(engines.errors.size(), 1u);
  EXPECT_EQ(engines.errors.front().Text(),
            "engines.toml:1: unknown key \"a\"; engines are [[engine]] tables");
}

class EnginesFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each test runs in a process of its own, two at a time, where the
    // fixture's address is often the same: the name is random.
    dir_ = std::filesystem::temp_directory_path() /
           ("kiven3-engines-" + std::to_string(std::random_device{}()) + "-" +
            std::to_string(std::random_device{}()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path Write(const std::string& text) {
    const std::filesystem::path file = dir_ / "engines.toml";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  std::string Name(const std::filesystem::path& file) {
    const std::u8string utf8 = file.u8string();
    return {utf8.begin(), utf8.end()};
  }
  std::filesystem::path dir_;
};

TEST_F(EnginesFileTest, MissingFileIsNoError) {
  const UserEngines engines = ReadUserEngines(dir_ / "engines.toml");
  EXPECT_TRUE(engines.engines.empty());
  EXPECT_TRUE(engines.errors.empty());
}

TEST_F(EnginesFileTest, ReadsTheFileAndNamesItInErrors) {
  const std::filesystem::path file = Write(kGood + Engine("x", "http://x.example.jp/", "utf-8"));
  const UserEngines engines = ReadUserEngines(file);
  ASSERT_EQ(engines.engines.size(), 1u);
  ASSERT_EQ(engines.errors.size(), 1u);
  EXPECT_EQ(engines.errors.front().Text(), Name(file) + ":7: address has no \"{query}\"");
}

TEST_F(EnginesFileTest, FolderAndHugeFileAreRefusedWhole) {
  std::filesystem::create_directories(dir_ / "engines.toml");
  UserEngines engines = ReadUserEngines(dir_ / "engines.toml");
  ASSERT_EQ(engines.errors.size(), 1u);
  EXPECT_EQ(engines.errors.front().Text(), Name(dir_ / "engines.toml") + ": is not a file");
  std::filesystem::remove(dir_ / "engines.toml");

  std::string huge = kGood;
  while (huge.size() <= (1 << 20)) huge += "# " + std::string(1000, 'x') + "\n";
  engines = ReadUserEngines(Write(huge));
  EXPECT_TRUE(engines.engines.empty());
  ASSERT_EQ(engines.errors.size(), 1u);
  EXPECT_TRUE(engines.errors.front().Text().ends_with(": is larger than 1 MiB; not read"));
}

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
