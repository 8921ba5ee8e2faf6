#include <gtest/gtest.h>

#include <string>

#include "codecs/codecs.h"
#include "tests/codecs/test_text.h"
#include "text/cp932/cp932.h"

namespace kiven3::codecs {
namespace {

using kiven3::test::Bytes;
using kiven3::test::Describe;

struct TextCase {
  std::u16string text;
  std::string encoded;
};

struct ByteCase {
  std::vector<std::uint8_t> bytes;
  std::string encoded;
};

std::u16string Unit(char16_t u) { return std::u16string(1, u); }

TEST(UrlEncodeUtf8, Table) {
  const TextCase cases[] = {
      {u"", ""},
      {u"a b", "a+b"},
      {u"abc  ", "abc++"},
      {u"   ", "+++"},
      {u"A&B", "A%26B"},
      {u"C++", "C%2B%2B"},
      {u"~", "%7E"},
      {u"x@y", "x@y"},
      {u"@*-._09AZaz", "@*-._09AZaz"},
      {u"!'()/%?=&", "%21%27%28%29%2F%25%3F%3D%26"},
      {u"\t", "%09"},
      {Unit(0x0000), "%00"},
      {Unit(0x001F), "%1F"},
      {Unit(0x007F), "%7F"},
      {u"é", "%C3%A9"},
      {u"検索", "%E6%A4%9C%E7%B4%A2"},
      {u"ｱ", "%EF%BD%B1"},
      // A surrogate pair is one character: its four-byte form.
      {u"\U00020BB7\u91CE\u5BB6", "%F0%A0%AE%B7%E9%87%8E%E5%AE%B6"},  // 𠮷野家
      {u"\U0001F363", "%F0%9F%8D%A3"},
      {u"\U00010000", "%F0%90%80%80"},
      {u"\U0010FFFF", "%F4%8F%BF%BF"},
      {u"a\U0001F363\U0001F363b", "a%F0%9F%8D%A3%F0%9F%8D%A3b"},
      // A lone half keeps the three bytes of its value and is not skipped.
      {Unit(0xD800), "%ED%A0%80"},
      {Unit(0xDFFF), "%ED%BF%BF"},
      {u"\xD842"
       u"a",
       "%ED%A1%82a"},                                    // high half, then no low half
      {u"\xDFB7\xD842", "%ED%BE%B7%ED%A1%82"},           // low before high: two halves
      {u"\xD842\xD842\xDFB7", "%ED%A1%82%F0%A0%AE%B7"},  // the second high half pairs
      {u"x\xD842", "x%ED%A1%82"},                        // a high half last
      {Unit(0x0080), "%C2%80"},
      {Unit(0x07FF), "%DF%BF"},
      {Unit(0x0800), "%E0%A0%80"},
      {Unit(0x8000), "%E8%80%80"},
      {Unit(0xFFFF), "%EF%BF%BF"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncodeUtf8(c.text), c.encoded) << Describe(c.text);
}

TEST(UrlEncodeEucJp, Table) {
  const TextCase cases[] = {
      {u"", ""},
      {u"あ", "%A4%A2"},
      {u"ア", "%A5%A2"},
      {u"ソ", "%A5%BD"},  // trail byte 5C is not copied as "\"
      {u"漾", "%DF%A1"},
      {u"検索", "%B8%A1%BA%F7"},
      {u"ｱ", "%8E%B1"},
      {u"ｱｲｳ", "%8E%B1%8E%B2%8E%B3"},  // six characters per unit fill the buffer exactly
      {u"東京 ﾎﾃﾙ", "%C5%EC%B5%FE+%8E%CE%8E%C3%8E%D9"},
      {u"a b", "a+b"},
      {u"  ", "++"},
      {u"C++", "C%2B%2B"},
      {u"\t", "%09"},
      {Unit(0x0000), "%00"},
      {u"x@y_-.*", "x@y_-.*"},
      {u"\U0001F600", "%3F%3F"},  // units the code page lacks become "?"
      {u"\xD842", "%3F"},
      // Lead bytes from 0xF0: see the byte-level table below.
      {u"髙橋", "%FC%E2%B6%B6"},          // FB FC, IBM extension, as its NEC-selected twin EE E0
      {u"\uE000", "%F5%A1"},              // F0 40, first user-defined character
      {u"\uE3AB", "%FE%FE"},              // F4 FC, last of the first ten user-defined rows
      {u"\uE3AC", "%A2%AE"},              // F5 40, no two-byte EUC-JP room: geta mark
      {u"\u2170", "%FC%F1"},              // FA 40, small roman numeral one, twin EE EF
      {u"\u2160", "%AD%B5"},              // roman numeral one, NEC row 13 (87 54)
      {u"\uFFE2\u2235", "%A2%CC%A2%E8"},  // ¬ and ∵ take their JIS X 0208 places
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncodeEucJp(c.text), c.encoded) << Describe(c.text);
}

TEST(UrlEncodeEucJpBytes, Table) {
  const ByteCase cases[] = {
      {{}, ""},
      {Bytes({0x82}), "%82"},           // lead byte as the last byte
      {Bytes({0x81, 0x7F}), "%81%7F"},  // 0x7F is not a trail byte
      {Bytes({0x81, 0x41}), "%A1%A2"},
      {Bytes({0x81, 0x20}), "%81+"},  // not a pair: the blank goes on its own
      {Bytes({0x81, 0x41, 0x42}), "%A1%A2B"},
      {Bytes({0x80}), "%80"},
      {Bytes({0xA0}), "%A0"},
      {Bytes({0xFD}), "%FD"},
      {Bytes({0xFE}), "%FE"},
      {Bytes({0xFF}), "%FF"},
      {Bytes({0x88, 0xB1}), "%B0%B3"},  // half-width katakana value as a trail byte
      {Bytes({0x41, 0xB1}), "A%8E%B1"},
      {Bytes({0x81, 0xB1}), "%A2%B3"},     // a pair, whatever the trail looks like
      {Bytes({0xB1, 0x81}), "%8E%B1%81"},  // katakana recognised first, even at the end
      {Bytes({0x9F, 0x9F}), "%DE%A1"},
      {Bytes({0x9F, 0xFC}), "%DE%FE"},
      {Bytes({0xE0, 0x40}), "%DF%A1"},
      {Bytes({0xEF, 0xFC}), "%FE%FE"},
      // The user-defined rows: F0 to F4 onto EUC-JP rows F5 to FE ...
      {Bytes({0xF0, 0x40}), "%F5%A1"},
      {Bytes({0xF0, 0x9E}), "%F5%FE"},
      {Bytes({0xF0, 0x9F}), "%F6%A1"},
      {Bytes({0xF4, 0xFC}), "%FE%FE"},
      // ... F5 to F9 to the geta mark ...
      {Bytes({0xF5, 0x40}), "%A2%AE"},
      {Bytes({0xF9, 0xFC}), "%A2%AE"},
      // ... the IBM extensions to their twins, or the geta mark where none.
      {Bytes({0xFA, 0x40}), "%FC%F1"},
      {Bytes({0xFA, 0x4A}), "%AD%B5"},
      {Bytes({0xFA, 0x54}), "%A2%CC"},
      {Bytes({0xFA, 0x5C}), "%F9%A1"},  // first IBM kanji, twin ED 40
      {Bytes({0xFB, 0xFC}), "%FC%E2"},
      {Bytes({0xFC, 0x4B}), "%FC%EE"},  // last IBM kanji, twin EE EC
      {Bytes({0xFC, 0x4C}), "%A2%AE"},  // undefined
      {Bytes({0xFC, 0xFC}), "%A2%AE"},
      {Bytes({0xFC, 0x7F}), "%FC%7F"},  // not a pair
      {Bytes({0xFC}), "%FC"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UrlEncodeEucJpBytes(c.bytes), c.encoded) << ::testing::PrintToString(c.bytes);
}

TEST(UrlEncodeEucJpBytes, ControlCharactersGetALeadingZero) {
  for (int b = 0; b < 16; ++b) {
    const char expected[] = {'%', '0', "0123456789ABCDEF"[b], '\0'};
    EXPECT_EQ(UrlEncodeEucJpBytes(Bytes({b})), expected);
  }
}

TEST(UrlEncodeSjis, Table) {
  const TextCase cases[] = {
      {u"", ""},
      {u"a b", "a+b"},
      {u"x@y", "x@y"},
      {u"C++", "C%2B%2B"},
      {u"\t", "%09"},
      {u"あ", "%82%A0"},
      {u"ア", "%83%41"},  // trail byte "A" is escaped, not copied
      {u"ソ", "%83%5C"},
      {u"検索", "%8C%9F%8D%F5"},
      {u"漾", "%E0%40"},
      {u"ｱ", "%B1"},
      {u"髙", "%FB%FC"},
      {u"\u2170", "%FA@"},  // FA 40: FA is no lead byte here, 40 is "@"
      {u"\uFFE4", "%FAU"},  // FA 55
      {u"\U0001F600", "%3F%3F"},
      {u"\u2170a", "%FA@a"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncodeSjis(c.text), c.encoded) << Describe(c.text);
}

// In FA 9F the trail 9F is a lead byte of this encoder, so it takes the next
// character's first byte as its partner: "A" is escaped, not copied.
TEST(UrlEncodeSjis, PartnerCrossesIntoTheNextCharacter) {
  const auto unit = kiven3::text::CodePage932Unit(0xFA9F);
  ASSERT_TRUE(unit.has_value());
  EXPECT_EQ(UrlEncodeSjis(std::u16string{*unit, u'A', u'B'}), "%FA%9F%41B");
}

TEST(UrlEncodeSjisBytes, Table) {
  const ByteCase cases[] = {
      {{}, ""},
      {Bytes({0x82}), "%82"},
      {Bytes({0x81, 0x20}), "%81%20"},  // the partner of a lead byte is never "+"
      {Bytes({0x83, 0x41}), "%83%41"},
      {Bytes({0xEF, 0x41}), "%EF%41"},
      {Bytes({0xFB, 0xFC}), "%FB%FC"},
      {Bytes({0xFA, 0x40}), "%FA@"},
      {Bytes({0xFA, 0x55}), "%FAU"},
      {Bytes({0xFA, 0x9F, 0x41}), "%FA%9F%41"},  // 9F leads and takes "A"
      {Bytes({0xB1, 0x41}), "%B1A"},
      {Bytes({0x81, 0x81, 0x41}), "%81%81A"},
      {Bytes({0x00, 0x0F, 0x10}), "%00%0F%10"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UrlEncodeSjisBytes(c.bytes), c.encoded) << ::testing::PrintToString(c.bytes);
}

TEST(UrlEncodeUnicode, Table) {
  const TextCase cases[] = {
      {u"", ""},
      {u"a b", "a%u0020b"},
      {u"x@y", "x@y"},
      {u"C++", "C%u002B%u002B"},
      {u"\t", "%u0009"},
      {u"あ", "%u3042"},
      {u"ア", "%u30A2"},
      {u"ソ", "%u30BD"},
      {u"検索", "%u691C%u7D22"},
      {u"漾", "%u6F3E"},
      {u"ｱ", "%uFF71"},
      {u"ａ", "%uFF41"},  // low byte "A", still escaped
      {u"\U00020BB7", "%uD842%uDFB7"},
      {u"~", "%u007E"},
      {u"-._*@", "-._*@"},
      {Unit(0x0100), "%u0100"},
      {Unit(0x0141), "%u0141"},
      {Unit(0x00E9), "%u00E9"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncodeUnicode(c.text), c.encoded) << Describe(c.text);
}

}  // namespace
}  // namespace kiven3::codecs
