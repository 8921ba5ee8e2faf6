#include "search/search_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kiven3 {
namespace {

constexpr char kGoogle[] = "http://www.google.co.jp/search?hl=ja&safe=off&q=";
constexpr char kGoogleTail[] = "&btnG=Google+%E6%A4%9C%E7%B4%A2&lr=";
constexpr char kYahoo[] = "http://search.yahoo.co.jp/bin/search?p=";
constexpr char kBaidu[] = "http://www.baidu.com/s?tn=baidujp&ie=utf-8&cl=3&ct=262144&wd=";

struct SearchCase {
  const char* name;
  SearchEngine engine;
  std::u16string first, second, third;
  std::string encoded;
  std::string address;
};

std::ostream& operator<<(std::ostream& os, const SearchCase& c) { return os << c.name; }

class BuildSearchAddressTest : public testing::TestWithParam<SearchCase> {};

TEST_P(BuildSearchAddressTest, BuildsTheAddressAndKeepsTheEncodedQuery) {
  const SearchCase& c = GetParam();
  const SearchAddress search = BuildSearchAddress(c.engine, c.first, c.second, c.third);
  EXPECT_EQ(search.address, c.address);
  EXPECT_EQ(search.encoded_query, c.encoded);
}

const std::string G = kGoogle, GT = kGoogleTail, Y = kYahoo, B = kBaidu;

INSTANTIATE_TEST_SUITE_P(
    Engines, BuildSearchAddressTest,
    testing::Values(
        SearchCase{"GoogleAllEmpty", SearchEngine::Google, u"", u"", u"", "++", G + "++" + GT},
        SearchCase{"YahooAllEmpty", SearchEngine::YahooJapan, u"", u"", u"", "++", Y + "++"},
        SearchCase{"BaiduAllEmpty", SearchEngine::Baidu, u"", u"", u"", "++", B + "++"},
        SearchCase{"GoogleKensaku", SearchEngine::Google, u"検索", u"", u"", "%E6%A4%9C%E7%B4%A2++",
                   G + "%E6%A4%9C%E7%B4%A2++" + GT},
        SearchCase{"YahooKensakuInEucJp", SearchEngine::YahooJapan, u"検索", u"", u"",
                   "%B8%A1%BA%F7++", Y + "%B8%A1%BA%F7++"},
        SearchCase{"BaiduKensaku", SearchEngine::Baidu, u"検索", u"", u"", "%E6%A4%9C%E7%B4%A2++",
                   B + "%E6%A4%9C%E7%B4%A2++"},
        SearchCase{"EmptyMiddleTermKeepsBothBlanks", SearchEngine::Google, u"a", u"", u"b", "a++b",
                   G + "a++b" + GT},
        SearchCase{"BlanksInsideTermsStay", SearchEngine::Baidu, u" a", u"b c", u"d ", "+a+b+c+d+",
                   B + "+a+b+c+d+"},
        SearchCase{"AllThreeTerms", SearchEngine::YahooJapan, u"東京", u"ﾎﾃﾙ", u"C++",
                   "%C5%EC%B5%FE+%8E%CE%8E%C3%8E%D9+C%2B%2B",
                   Y + "%C5%EC%B5%FE+%8E%CE%8E%C3%8E%D9+C%2B%2B"},
        // Characters that would break an address are escaped, never passed on.
        SearchCase{"AddressSyntaxIsEscaped", SearchEngine::Google, u"a&b=c#d", u"?/%", u"",
                   "a%26b%3Dc%23d+%3F%2F%25+", G + "a%26b%3Dc%23d+%3F%2F%25+" + GT}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(BuildSearchAddress, AddressIsAsciiForAnyTerms) {
  // Emoji, a lone surrogate, a control character and text code page 932 lacks.
  const std::u16string awkward = u"😀\xD800\x0001简体ｱ";
  for (const EngineEntry& entry : EngineTable()) {
    const std::string address = BuildSearchAddress(entry.engine, awkward, awkward, u"").address;
    EXPECT_GT(address.size(), std::string_view(kYahoo).size()) << entry.name;
    EXPECT_TRUE(
        std::all_of(address.begin(), address.end(), [](char c) { return c > 0x20 && c < 0x7F; }))
        << entry.name << ": " << address;
  }
}

TEST(EngineTable, EachEngineHasItsRowAndName) {
  struct Row {
    SearchEngine engine;
    std::string_view name;
  };
  const Row rows[] = {{SearchEngine::Google, "google"},
                      {SearchEngine::YahooJapan, "yahoo"},
                      {SearchEngine::Baidu, "baidu"}};
  ASSERT_EQ(EngineTable().size(), std::size(rows));
  for (const Row& row : rows) {
    EXPECT_EQ(EngineFor(row.engine).engine, row.engine);
    EXPECT_EQ(EngineFor(row.engine).name, row.name);
  }
}

}  // namespace
}  // namespace kiven3
