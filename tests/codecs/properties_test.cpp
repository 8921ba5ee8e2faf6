// Properties over seeded random texts, and over every code unit where that is
// cheap enough.
#include <gtest/gtest.h>

#include <random>

#include "codecs/codecs.h"
#include "tests/codecs/codec_oracles.h"
#include "tests/codecs/test_text.h"
#include "text/cp932/cp932.h"

namespace kiven3::codecs {
namespace {

using kiven3::test::AsBytes;
using kiven3::test::CountEucJpCharacters;
using kiven3::test::Describe;
using kiven3::test::IsPercentEncodedQuery;
using kiven3::test::Utf8OfText;
using kiven3::text::CodePage932Table;
using kiven3::text::CodePage932Unit;
using kiven3::text::ToCodePage932;

// Texts that reach every branch: ASCII, kana, kanji, half-width katakana,
// user-defined and IBM extension characters, surrogates (paired and lone),
// and any unit at all.
std::u16string RandomText(std::mt19937& random) {
  static const char16_t kIbmKanji[] = {0x9AD9, 0x7E8A, 0x2170, 0xFFE2, 0x2235, 0xFFE4, 0x5F45};
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> any(0, 0xFFFF);
  std::u16string text;
  const int n = length(random);
  for (int i = 0; i < n; ++i) {
    const int r = any(random);
    switch (kind(random)) {
      case 0:
        text += static_cast<char16_t>(0x20 + r % 0x5F);
        break;
      case 1:
        text += static_cast<char16_t>(r % 0x80);
        break;
      case 2:
        text += static_cast<char16_t>(0x3041 + r % 0x56);
        break;  // hiragana
      case 3:
        text += static_cast<char16_t>(0x4E00 + r % 0x5200);
        break;  // kanji
      case 4:
        text += static_cast<char16_t>(0xFF61 + r % 0x3F);
        break;  // half-width katakana
      case 5:
        text += static_cast<char16_t>(0xE000 + r % 0x758);
        break;  // user-defined
      case 6:
        text += kIbmKanji[r % std::size(kIbmKanji)];
        break;
      case 7:
        text += static_cast<char16_t>(0xD800 + r % 0x800);
        break;  // a surrogate half
      case 8:
        text += u' ';
        break;
      default:
        text += static_cast<char16_t>(r);
        break;
    }
  }
  return text;
}

std::vector<std::uint8_t> Decode(const std::string& encoded) {
  const std::u16string text(encoded.begin(), encoded.end());
  std::vector<std::uint8_t> bytes;
  UrlDecodeBytes(text, bytes);
  return bytes;
}

class RandomTexts : public ::testing::Test {
 protected:
  std::mt19937 random{20240617};
  static constexpr int kRounds = 3000;
};

TEST_F(RandomTexts, Utf8DecodesToTheUtf8OfTheText) {
  for (int round = 0; round < kRounds; ++round) {
    const std::u16string text = RandomText(random);
    const std::string encoded = UrlEncodeUtf8(text);
    ASSERT_TRUE(IsPercentEncodedQuery(encoded)) << Describe(text);
    ASSERT_LE(encoded.size(), 9 * text.size());
    ASSERT_EQ(Decode(encoded), Utf8OfText(text)) << Describe(text);
  }
}

TEST_F(RandomTexts, SjisDecodesToTheCodePage932Bytes) {
  for (int round = 0; round < kRounds; ++round) {
    const std::u16string text = RandomText(random);
    const std::string cp932 = ToCodePage932(text);
    const std::string encoded = UrlEncodeSjis(text);
    ASSERT_TRUE(IsPercentEncodedQuery(encoded)) << Describe(text);
    ASSERT_LE(encoded.size(), 3 * cp932.size());
    ASSERT_EQ(Decode(encoded), AsBytes(cp932)) << Describe(text);
    ASSERT_EQ(encoded, UrlEncodeSjisBytes(AsBytes(cp932))) << Describe(text);
  }
}

TEST_F(RandomTexts, EucJpGivesOneEucJpCharacterPerUnit) {
  for (int round = 0; round < kRounds; ++round) {
    const std::u16string text = RandomText(random);
    const std::string encoded = UrlEncodeEucJp(text);
    ASSERT_TRUE(IsPercentEncodedQuery(encoded)) << Describe(text);
    ASSERT_LE(encoded.size(), 6 * text.size());
    ASSERT_EQ(encoded, UrlEncodeEucJpBytes(AsBytes(ToCodePage932(text)))) << Describe(text);
    ASSERT_EQ(CountEucJpCharacters(Decode(encoded)), static_cast<std::ptrdiff_t>(text.size()))
        << Describe(text);
  }
}

TEST_F(RandomTexts, UnicodeEscapesGiveBackEveryUnit) {
  for (int round = 0; round < kRounds; ++round) {
    const std::u16string text = RandomText(random);
    const std::string encoded = UrlEncodeUnicode(text);
    ASSERT_LE(encoded.size(), 6 * text.size());
    std::u16string back;
    for (std::size_t i = 0; i < encoded.size();) {
      if (encoded[i] == '%') {
        ASSERT_EQ(encoded[i + 1], 'u');
        back += static_cast<char16_t>(std::stoul(encoded.substr(i + 2, 4), nullptr, 16));
        i += 6;
      } else {
        back += static_cast<char16_t>(encoded[i]);
        i += 1;
      }
    }
    ASSERT_EQ(back, text) << encoded;
  }
}

// Random bytes the conversion never produces: the byte-level encoders still
// give ASCII within their bounds, and the Shift_JIS one gives back the bytes.
TEST_F(RandomTexts, ByteLevelEncodersTakeAnyBytes) {
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length(random)));
    for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
    const std::string sjis = UrlEncodeSjisBytes(bytes);
    ASSERT_TRUE(IsPercentEncodedQuery(sjis));
    ASSERT_LE(sjis.size(), 3 * bytes.size());
    ASSERT_EQ(Decode(sjis), bytes);
    const std::string euc_jp = UrlEncodeEucJpBytes(bytes);
    ASSERT_TRUE(IsPercentEncodedQuery(euc_jp));
    ASSERT_LE(euc_jp.size(), 6 * bytes.size());
  }
}

// Shift_JIS code of an EUC-JP two-byte character, the inverse of the pair
// arithmetic.
std::uint16_t ShiftJisOf(unsigned e1, unsigned e2) {
  const unsigned row = e1 - 0xA0;
  const unsigned cell = e2 - 0xA0;
  const unsigned s1 = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
  const unsigned s2 = row % 2 == 1 ? cell + 0x3F + (cell >= 64 ? 1 : 0) : cell + 0x9E;
  return static_cast<std::uint16_t>(s1 << 8 | s2);
}

// Every double-byte character of the conversion comes out of the EUC-JP
// encoder as a two-byte EUC-JP character that stands for the same character,
// or as the geta mark where two-byte EUC-JP has no place for it.
TEST(EucJpEveryUnit, KeepsTheCharacterOrGivesTheGetaMark) {
  const auto& table = CodePage932Table();
  int geta = 0;
  for (std::uint32_t u = 0; u < 0x10000; ++u) {
    const std::uint16_t code = table[u];
    if (code < 0x100) continue;
    const std::u16string text(1, static_cast<char16_t>(u));
    const auto bytes = Decode(UrlEncodeEucJp(text));
    ASSERT_EQ(bytes.size(), 2u) << Describe(text);
    ASSERT_EQ(CountEucJpCharacters(bytes), 1) << Describe(text);
    const unsigned lead = code >> 8;
    if (lead <= 0xEF) {
      ASSERT_EQ(ShiftJisOf(bytes[0], bytes[1]), code) << Describe(text);
    } else if (lead <= 0xF4) {
      // EUC-JP's user-defined rows F5 to FE, in the same order.
      ASSERT_GE(bytes[0], 0xF5) << Describe(text);
      ASSERT_EQ((bytes[0] - 0xF5) * 94 + (bytes[1] - 0xA1), static_cast<int>(u - 0xE000))
          << Describe(text);
    } else if (bytes[0] == 0xA2 && bytes[1] == 0xAE) {
      ++geta;
      ASSERT_LE(lead, 0xF9) << "an IBM extension without a twin: " << Describe(text);
    } else {
      ASSERT_GE(lead, 0xFA) << Describe(text);
      const std::uint16_t twin = ShiftJisOf(bytes[0], bytes[1]);
      ASSERT_LE(twin >> 8, 0xEF) << Describe(text);
      ASSERT_EQ(CodePage932Unit(twin), static_cast<char16_t>(u)) << Describe(text);
    }
  }
  EXPECT_EQ(geta, 5 * 188);  // the user-defined rows F5 to F9, and nothing else
}

}  // namespace
}  // namespace kiven3::codecs
