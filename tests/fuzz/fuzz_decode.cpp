/*
 * Feeds any UTF-16 text to UrlDecodeBytes. An empty text returns 0 and leaves the vector as it
 * was; any other text yields at most one byte per unit, and those bytes re-encode and decode
 * unchanged.
 */
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiven3::fuzz;
  const std::u16string text = AsText(data, size);
  std::vector<std::uint8_t> bytes = {0xA5, 0x5A};  // the caller's old content
  const std::int32_t count = kiven3::codecs::UrlDecodeBytes(text, bytes);
  if (text.empty()) {
    FUZZ_CHECK(count == 0);
    FUZZ_CHECK((bytes == std::vector<std::uint8_t>{0xA5, 0x5A}));
    return 0;
  }
  // The size equals the count, which shows the two old bytes were replaced and not appended to.
  FUZZ_CHECK(count >= 0 && static_cast<std::size_t>(count) == bytes.size());
  FUZZ_CHECK(bytes.size() <= text.size());

  // The decoded bytes survive another encoding and decoding unchanged.
  FUZZ_CHECK(Decode(kiven3::codecs::UrlEncodeSjisBytes(bytes)) == bytes);
  return 0;
}
