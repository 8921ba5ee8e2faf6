/*
 * Fuzzes UrlEncodeUtf8: the output must be a percent-encoded query of at most nine characters per
 * unit, be empty only for empty text, and decode to the text's UTF-8.
 */
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiven3::fuzz;
  const std::u16string text = AsText(data, size);
  const std::string encoded = kiven3::codecs::UrlEncodeUtf8(text);
  FUZZ_CHECK(IsPercentEncodedQuery(encoded));
  FUZZ_CHECK(encoded.size() <= 9 * text.size());
  FUZZ_CHECK(text.empty() == encoded.empty());

  FUZZ_CHECK(Decode(encoded) == Utf8OfText(text));
  return 0;
}
