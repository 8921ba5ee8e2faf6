#include <span>

#include "platform/cp932.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Characters of EUC-JP made of ASCII, "8E" half-width katakana and two-byte
// characters, or -1 when the bytes are anything else.
long CountEucJpCharacters(const std::vector<std::uint8_t>& bytes) {
  long count = 0;
  for (std::size_t i = 0; i < bytes.size(); ++count) {
    const unsigned b = bytes[i];
    const unsigned next = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    if (b < 0x80)
      i += 1;
    else if (b == 0x8E && next >= 0xA1 && next <= 0xDF)
      i += 2;
    else if (b >= 0xA1 && b <= 0xFE && next >= 0xA1 && next <= 0xFE)
      i += 2;
    else
      return -1;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiven3::fuzz;
  // The input as a text ...
  const std::u16string text = AsText(data, size);
  const std::string encoded = Module1::UrlEncodeEucJp(text);
  FUZZ_CHECK(IsPercentEncodedQuery(encoded));
  FUZZ_CHECK(encoded.size() <= 6 * text.size());
  FUZZ_CHECK(text.empty() == encoded.empty());
  const std::string cp932 = kiven3::platform::ToCodePage932(text);
  FUZZ_CHECK(encoded == Module1::UrlEncodeEucJpBytes(AsBytes(cp932)));
  FUZZ_CHECK(CountEucJpCharacters(Decode(encoded)) == static_cast<long>(text.size()));

  // ... and as bytes the conversion may never produce.
  const std::string fromBytes = Module1::UrlEncodeEucJpBytes(std::span(data, size));
  FUZZ_CHECK(IsPercentEncodedQuery(fromBytes));
  FUZZ_CHECK(fromBytes.size() <= 6 * size);
  FUZZ_CHECK(Decode(fromBytes).size() <= 2 * size);
  return 0;
}
