#include "text/cp932/cp932.h"

#include <gtest/gtest.h>

#include "tests/codecs/test_text.h"
#include "text/cp932/cp932_layout.h"

#ifdef __GLIBC__
#include "text/cp932/glibc_cp932.h"
#endif

namespace kiven3::text {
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

// The forms Linux input methods type for the JIS characters, which code page
// 932 maps many-to-one, and characters it lacks, which give "?" and never a
// look-alike.
TEST(CodePage932, ManyToOneFormsAndNoBestFit) {
  const ConversionCase cases[] = {
      {u"\u301C\uFF5E", "\x81\x60\x81\x60"},  // wave dash and full-width tilde
      {u"\u2014\u2015", "\x81\x5C\x81\x5C"},  // em dash and horizontal bar
      {u"\u2212\uFF0D", "\x81\x7C\x81\x7C"},  // minus and full-width hyphen-minus
      {u"\u2016\u2225", "\x81\x61\x81\x61"},  // double vertical line and parallel to
      {u"\u00A2\u00A3\u00AC", "\x81\x91\x81\x92\x81\xCA"},
      {u"\u00E9\u00AB\u00B5\u3094", "????"},  // é « µ ゔ: no best fit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToCodePage932(c.text), c.bytes) << Describe(c.text);
  }
}

#ifdef __GLIBC__
// The compiled-in table is glibc's iconv CP932, both ways, for every unit and
// every code. Fails, not skips, when iconv has no CP932.
TEST(CodePage932, IsGlibcIconvCp932) {
  glibc::Cp932Encoder encoder;
  for (std::uint32_t u = 0; u < 0x10000; ++u) {
    const auto unit = static_cast<char16_t>(u);
    ASSERT_EQ(CodePage932Code(unit), encoder.Code(unit).value_or(0x3F)) << "U+" << std::hex << u;
  }
  glibc::Cp932Decoder decoder;
  for (std::uint32_t code = 0; code < 0x10000; ++code) {
    const auto c = static_cast<std::uint16_t>(code);
    if (code < 0x100 && cp932_layout::IsLeadByte(code)) continue;  // iconv waits for a trail
    if (code >= 0x100 && cp932_layout::PairIndex(c) == cp932_layout::kPairCount) {
      ASSERT_EQ(CodePage932Unit(c), std::nullopt) << std::hex << code;  // no lead-trail pair
      continue;
    }
    ASSERT_EQ(CodePage932Unit(c), decoder.Unit(c)) << std::hex << code;
  }
}
#endif

}  // namespace
}  // namespace kiven3::text
