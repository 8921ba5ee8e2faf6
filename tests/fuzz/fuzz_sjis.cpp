/*
 * Fuzzes the Shift_JIS percent-encoder on the input as UTF-16 text and as raw bytes. The text path
 * must equal encoding the text's code page 932 bytes, and both paths must decode to exactly the
 * bytes that were encoded.
 */
#include <span>

#include "tests/fuzz/fuzz_support.h"
#include "text/cp932/cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiven3::fuzz;
  // The input as a text ...
  const std::u16string text = AsText(data, size);
  const std::string encoded = kiven3::codecs::UrlEncodeSjis(text);
  const std::string cp932 = kiven3::text::ToCodePage932(text);
  FUZZ_CHECK(IsPercentEncodedQuery(encoded));
  // Each byte takes at most three characters, as %XX.
  FUZZ_CHECK(encoded.size() <= 3 * cp932.size());
  // Each unit becomes one or two code page 932 bytes.
  FUZZ_CHECK(cp932.size() >= text.size() && cp932.size() <= 2 * text.size());
  FUZZ_CHECK(Decode(encoded) == AsBytes(cp932));
  FUZZ_CHECK(encoded == kiven3::codecs::UrlEncodeSjisBytes(AsBytes(cp932)));

  // ... and as bytes the conversion may never produce.
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string from_bytes = kiven3::codecs::UrlEncodeSjisBytes(bytes);
  FUZZ_CHECK(IsPercentEncodedQuery(from_bytes));
  FUZZ_CHECK(from_bytes.size() <= 3 * size);
  FUZZ_CHECK(Decode(from_bytes) == std::vector<std::uint8_t>(data, data + size));
  return 0;
}
