/*
 * Checks UrlDecodeBytes, which writes a text's bytes into the caller's vector and returns their
 * count. The table fixes how "+", escapes of one or two hex digits in either case and a stray "%"
 * decode, and which non-ASCII units give a byte. The later tests fix what is left of the vector's
 * old content.
 */
#include <gtest/gtest.h>

#include "codecs/codecs.h"
#include "tests/codecs/test_text.h"

namespace kiven3::codecs {
namespace {

using kiven3::test::Bytes;
using kiven3::test::Describe;

struct DecodeCase {
  std::u16string text;
  std::vector<std::uint8_t> bytes;
};

TEST(UrlDecodeBytes, Table) {
  // A "%" takes up to two hex digits: "%4Z" gives 04 and then "Z". A "%" with no digit after it
  // stays as 0x25.
  const DecodeCase cases[] = {
      {u"a+b%41", Bytes("a b"
                        "A")},
      {u"%e3%81%82", Bytes({0xE3, 0x81, 0x82})},
      {u"%E6%A4%9C", Bytes({0xE6, 0xA4, 0x9C})},
      {u"%4", Bytes({0x04})},
      {u"%4Z", Bytes({0x04, 0x5A})},
      {u"%G1", Bytes({0x25, 0x47, 0x31})},
      {u"%%41", Bytes({0x25, 0x41})},
      {u"a%", Bytes({0x61, 0x25})},
      {u"%", Bytes({0x25})},
      {u"%%", Bytes({0x25, 0x25})},
      {u"ｱ", Bytes({0xB1})},
      {u"あa", Bytes({0x61})},
      {u"a b", Bytes({0x61, 0x20, 0x62})},  // a blank is a blank, as "+" is
      {u"%u3042", Bytes({0x25, 0x75, 0x33, 0x30, 0x34, 0x32})},
      {u"%2b%2B", Bytes({0x2B, 0x2B})},
      {u"%fF%00", Bytes({0xFF, 0x00})},
      {u"%1 ", Bytes({0x01, 0x20})},   // a trailing blank is no digit
      {u"%１2", Bytes({0x25, 0x32})},  // a full-width digit is no digit
      {u"%A%42", Bytes({0x0A, 0x42})},
      {u"\xD842z", Bytes({0x3F, 0x7A})},  // a unit the code page lacks gives its "?"
      {u"\u00A5", Bytes({0x5C})},
  };
  for (const auto& c : cases) {
    // Three 0xEE bytes fill the vector first, so a case passes only if the old content is replaced
    // rather than appended to.
    std::vector<std::uint8_t> bytes(3, 0xEE);
    const std::int32_t count = UrlDecodeBytes(c.text, bytes);
    EXPECT_EQ(bytes, c.bytes) << Describe(c.text);
    EXPECT_EQ(count, static_cast<std::int32_t>(c.bytes.size())) << Describe(c.text);
  }
}

// An empty text returns 0 and keeps the old content, while a non-empty text that yields no bytes
// clears it.
TEST(UrlDecodeBytes, EmptyTextLeavesTheArrayUntouched) {
  std::vector<std::uint8_t> bytes = Bytes({1, 2, 3});
  EXPECT_EQ(UrlDecodeBytes(u"", bytes), 0);
  EXPECT_EQ(bytes, Bytes({1, 2, 3}));
}

TEST(UrlDecodeBytes, TextWithoutBytesEmptiesTheArray) {
  std::vector<std::uint8_t> bytes = Bytes({1, 2, 3});
  EXPECT_EQ(UrlDecodeBytes(u"あ検索", bytes), 0);
  EXPECT_TRUE(bytes.empty());
}

TEST(UrlDecodeBytes, OldContentNeverShowsThrough) {
  std::vector<std::uint8_t> bytes(100, 0xEE);
  EXPECT_EQ(UrlDecodeBytes(u"あ%41", bytes), 1);
  EXPECT_EQ(bytes, Bytes({0x41}));
}

}  // namespace
}  // namespace kiven3::codecs
