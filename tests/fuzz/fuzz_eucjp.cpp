/*
 * Fuzzes the EUC-JP percent-encoder on the input as UTF-16 text and on the raw bytes, which need
 * not be valid text. The text path must match encoding the text's code page 932 bytes and keep one
 * EUC-JP character per unit.
 */
#include <span>

#include "tests/fuzz/fuzz_support.h"
#include "text/cp932/cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiven3::fuzz;
  // The input as a text ...
  const std::u16string text = AsText(data, size);
  const std::string encoded = kiven3::codecs::UrlEncodeEucJp(text);
  FUZZ_CHECK(IsPercentEncodedQuery(encoded));
  // Each unit gives at most six characters, such as two bytes written as %XX each.
  FUZZ_CHECK(encoded.size() <= 6 * text.size());
  FUZZ_CHECK(text.empty() == encoded.empty());
  const std::string cp932 = kiven3::text::ToCodePage932(text);
  FUZZ_CHECK(encoded == kiven3::codecs::UrlEncodeEucJpBytes(AsBytes(cp932)));
  FUZZ_CHECK(CountEucJpCharacters(Decode(encoded)) == static_cast<std::ptrdiff_t>(text.size()));

  // ... and as bytes the conversion may never produce.
  const std::string from_bytes = kiven3::codecs::UrlEncodeEucJpBytes(std::span(data, size));
  FUZZ_CHECK(IsPercentEncodedQuery(from_bytes));
  FUZZ_CHECK(from_bytes.size() <= 6 * size);
  FUZZ_CHECK(Decode(from_bytes).size() <= 2 * size);
  return 0;
}
