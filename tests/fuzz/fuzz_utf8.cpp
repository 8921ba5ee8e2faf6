#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiven3::fuzz;
  const std::u16string text = AsText(data, size);
  const std::string encoded = Module1::UrlEncodeUtf8(text);
  FUZZ_CHECK(IsPercentEncodedQuery(encoded));
  FUZZ_CHECK(encoded.size() <= 9 * text.size());
  FUZZ_CHECK(text.empty() == encoded.empty());

  // Each unit's own UTF-8 bytes, surrogate halves included.
  std::vector<std::uint8_t> expected;
  for (const char16_t u : text) {
    if (u < 0x80) {
      expected.push_back(static_cast<std::uint8_t>(u));
    } else if (u < 0x800) {
      expected.push_back(static_cast<std::uint8_t>(0xC0 | u >> 6));
      expected.push_back(static_cast<std::uint8_t>(0x80 | (u & 0x3F)));
    } else {
      expected.push_back(static_cast<std::uint8_t>(0xE0 | u >> 12));
      expected.push_back(static_cast<std::uint8_t>(0x80 | (u >> 6 & 0x3F)));
      expected.push_back(static_cast<std::uint8_t>(0x80 | (u & 0x3F)));
    }
  }
  FUZZ_CHECK(Decode(encoded) == expected);
  return 0;
}
