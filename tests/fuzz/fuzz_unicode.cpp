/*
 * Fuzzes UrlEncodeUnicode and parses its output back by hand. Each %uXXXX escape, with four
 * uppercase hex digits, gives one UTF-16 unit, any other character stands for itself, and the
 * units read back must equal the input.
 */
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kiven3::fuzz;
  const std::u16string text = AsText(data, size);
  const std::string encoded = kiven3::codecs::UrlEncodeUnicode(text);
  // At most six characters per unit, the length of %uXXXX.
  FUZZ_CHECK(encoded.size() <= 6 * text.size());

  // Reading the escapes back gives every unit.
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::u16string back;
  for (std::size_t i = 0; i < encoded.size();) {
    if (encoded[i] == '%') {
      FUZZ_CHECK(i + 6 <= encoded.size() && encoded[i + 1] == 'u');
      unsigned value = 0;
      for (std::size_t k = i + 2; k < i + 6; ++k) {
        FUZZ_CHECK(hex(encoded[k]) >= 0);
        value = value << 4 | static_cast<unsigned>(hex(encoded[k]));
      }
      back += static_cast<char16_t>(value);
      i += 6;
    } else {
      const unsigned char c = static_cast<unsigned char>(encoded[i]);
      // A literal must be allowed in a query as it is, and it is never '+', which a query reads as
      // a space.
      FUZZ_CHECK(IsPercentEncodedQuery(std::string_view(&encoded[i], 1)) && c != '+');
      back += static_cast<char16_t>(c);
      i += 1;
    }
  }
  FUZZ_CHECK(back == text);
  return 0;
}
