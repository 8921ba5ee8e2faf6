/*
 * Checks the built-in search engines. A parameterised suite turns each shared engine case's engine
 * name into a SearchEngine by scanning EngineTable, then runs BuildSearchAddress and compares both
 * the address and the encoded query. A second test gives every engine awkward UTF-16 and requires
 * a longer, printable-ASCII address. A last test pins the table to exactly three rows, each with
 * its engine and name.
 */
#include "search/search_engine.h"

#include "tests/support/engine_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kiven3 {
namespace {

using test::EngineCase;
using test::Utf16;

// Linear scan by name; an unknown name records a failure and returns Google, so the test goes on
// and fails instead of crashing.
SearchEngine EngineNamed(std::string_view name) {
  for (const EngineEntry& entry : EngineTable()) {
    if (entry.name == name) return entry.engine;
  }
  ADD_FAILURE() << "no engine named " << name;
  return SearchEngine::Google;
}

class BuildSearchAddressTest : public testing::TestWithParam<EngineCase> {};

TEST_P(BuildSearchAddressTest, BuildsTheAddressAndKeepsTheEncodedQuery) {
  const EngineCase& c = GetParam();
  const SearchAddress search = BuildSearchAddress(EngineNamed(c.engine), Utf16(c.terms[0]),
                                                  Utf16(c.terms[1]), Utf16(c.terms[2]));
  EXPECT_EQ(search.address, c.address);
  EXPECT_EQ(search.encoded_query, c.encoded);
}

// The generator uses each case's own name as the test's suffix, so those names must be unique and
// valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Engines, BuildSearchAddressTest, testing::ValuesIn(test::EngineCases()),
                         [](const testing::TestParamInfo<EngineCase>& info) {
                           return info.param.name;
                         });

TEST(BuildSearchAddress, AddressIsAsciiForAnyTerms) {
  // Emoji, a lone surrogate, a control character and text code page 932 lacks.
  const std::u16string awkward = u"😀\xD800\x0001简体ｱ";
  for (const EngineEntry& entry : EngineTable()) {
    const std::string address = BuildSearchAddress(entry.engine, awkward, awkward, u"").address;
    // The address must be longer than the YahooAllEmpty case's, so awkward terms cannot simply be
    // dropped from it.
    EXPECT_GT(address.size(), test::EngineCaseNamed("YahooAllEmpty").address.size()) << entry.name;
    // Only bytes 0x21 to 0x7E pass, so no blank, control or non-ASCII byte may survive encoding.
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
  // The size check comes first, so a row added to the table without a line here fails rather than
  // going untested.
  ASSERT_EQ(EngineTable().size(), std::size(rows));
  for (const Row& row : rows) {
    EXPECT_EQ(EngineFor(row.engine).engine, row.engine);
    EXPECT_EQ(EngineFor(row.engine).name, row.name);
  }
}

}  // namespace
}  // namespace kiven3
