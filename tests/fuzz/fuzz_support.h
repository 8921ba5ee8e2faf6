// Checks shared by the codec fuzz targets. A failed check prints what broke
// and aborts, which libFuzzer reports with the input that caused it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/module1.h"

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

namespace kiven3::fuzz {

// The input read as UTF-16 code units, low byte first; an odd last byte is
// left out.
inline std::u16string AsText(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  return text;
}

// ASCII made of unreserved characters, "+" and upper-case "%XX" escapes only.
inline bool IsPercentEncodedQuery(std::string_view s) {
  auto isUpperHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '%') {
      if (i + 2 >= s.size() || !isUpperHex(s[i + 1]) || !isUpperHex(s[i + 2])) return false;
      i += 2;
    } else if (!(c == '+' || c == '*' || c == '-' || c == '.' || c == '_' ||
                 (c >= '0' && c <= '9') || (c >= '@' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
      return false;
    }
  }
  return true;
}

inline std::vector<std::uint8_t> Decode(std::string_view encoded) {
  const std::u16string text(encoded.begin(), encoded.end());
  std::vector<std::uint8_t> bytes;
  const std::int32_t count = Module1::UrlDecodeBytes(text, bytes);
  FUZZ_CHECK(count >= 0 && static_cast<std::size_t>(count) == bytes.size());
  return bytes;
}

inline std::vector<std::uint8_t> AsBytes(std::string_view s) { return {s.begin(), s.end()}; }

}  // namespace kiven3::fuzz
