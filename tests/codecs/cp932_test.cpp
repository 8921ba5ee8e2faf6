#include "platform/cp932.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/codecs/test_text.h"

namespace kiven3::platform {
namespace {

using test::Describe;

struct ConversionCase {
  std::u16string text;
  std::string bytes;
};

TEST(CodePage932, ConvertsTexts) {
  const ConversionCase cases[] = {
      {u"", ""},
      {u"a b", "a b"},
      {u"あ", "\x82\xA0"},
      {u"ソ", "\x83\x5C"},
      {u"検索", "\x8C\x9F\x8D\xF5"},
      {u"東京 ﾎﾃﾙ", "\x93\x8C\x8B\x9E \xCE\xC3\xD9"},
      {u"髙", "\xFB\xFC"},             // IBM extension row
      {u"\uE000", "\xF0\x40"},         // first user-defined character
      {u"\u2170", "\xFA\x40"},         // small roman numeral one
      {u"\\~", "\\~"},                 // ASCII stays ASCII
      {u"\u00A5\u203E", "\\~"},        // yen sign and overline fold onto 5C and 7E
      {u"\U0001F600", "??"},           // a pair the code page lacks: one "?" per unit
      {u"\xD842", "?"},                // lone high surrogate
      {u"a\xDFB7z", "a?z"},            // lone low surrogate
      {u"\u4E2A\u00E9", "\x98\xA2?"},  // 个 exists in the code page, é does not
      {std::u16string(1, u'\0'), std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToCodePage932(c.text), c.bytes) << Describe(c.text);
  }
}

TEST(CodePage932, CodesAgreeWithTheConversion) {
  EXPECT_EQ(CodePage932Code(u'a'), 0x61);
  EXPECT_EQ(CodePage932Code(u'ｱ'), 0xB1);
  EXPECT_EQ(CodePage932Code(u'あ'), 0x82A0);
  EXPECT_EQ(CodePage932Code(u'髙'), 0xFBFC);
  EXPECT_EQ(CodePage932Code(u'\xD800'), 0x3F);
  EXPECT_EQ(CodePage932Code(u'\xFFFF'), 0x3F);
}

// Every unit gives exactly one well-formed character, which the encoders
// rely on to work per character.
TEST(CodePage932, EveryUnitGivesOneWholeCharacter) {
  const auto& table = CodePage932Table();
  for (std::uint32_t u = 0; u < 0x10000; ++u) {
    const std::uint16_t code = table[u];
    const auto text = std::u16string(1, static_cast<char16_t>(u));
    const std::string bytes = ToCodePage932(text);
    if (code < 0x100) {
      ASSERT_EQ(bytes, std::string(1, static_cast<char>(code))) << Describe(text);
      ASSERT_FALSE((code >= 0x81 && code <= 0x9F) || (code >= 0xE0 && code <= 0xFC)) << u;
    } else {
      ASSERT_EQ(bytes.size(), 2u) << Describe(text);
      const unsigned lead = code >> 8;
      const unsigned trail = code & 0xFF;
      ASSERT_TRUE((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) << u;
      ASSERT_TRUE((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC)) << u;
    }
  }
}

TEST(CodePage932, ReverseConversion) {
  EXPECT_EQ(CodePage932Unit(0x82A0), u'あ');
  EXPECT_EQ(CodePage932Unit(0xFBFC), u'髙');
  EXPECT_EQ(CodePage932Unit(0xEEE0), u'髙');  // its NEC-selected twin
  EXPECT_EQ(CodePage932Unit(0x41), u'A');
  EXPECT_EQ(CodePage932Unit(0xB1), u'ｱ');
  EXPECT_EQ(CodePage932Unit(0xFCFC), std::nullopt);  // past the last IBM extension
  EXPECT_EQ(CodePage932Unit(0x81), std::nullopt);    // a lead byte alone
  EXPECT_EQ(CodePage932Unit(0x827F), std::nullopt);  // 0x7F is never a trail byte
}

// The tables are built on first use; threads racing to that first use must
// all see the finished table.
TEST(CodePage932, FirstUseFromManyThreads) {
  std::vector<std::thread> threads;
  std::vector<std::string> results(8);
  for (std::size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&results, i] { results[i] = ToCodePage932(u"検索ｱ髙"); });
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, "\x8C\x9F\x8D\xF5\xB1\xFB\xFC");
}

}  // namespace
}  // namespace kiven3::platform
