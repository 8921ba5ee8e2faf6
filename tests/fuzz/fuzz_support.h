// Checks shared by the codec fuzz targets. A failed check prints what broke
// and aborts, which libFuzzer reports with the input that caused it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/codecs.h"
#include "tests/codecs/codec_oracles.h"

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

namespace kiven3::fuzz {

using test::AsBytes;
using test::CountEucJpCharacters;
using test::IsPercentEncodedQuery;
using test::Utf8OfText;

// The input read as UTF-16 code units, low byte first; an odd last byte is
// left out.
inline std::u16string AsText(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  return text;
}

inline std::vector<std::uint8_t> Decode(std::string_view encoded) {
  const std::u16string text(encoded.begin(), encoded.end());
  std::vector<std::uint8_t> bytes;
  const std::int32_t count = kiven3::codecs::UrlDecodeBytes(text, bytes);
  FUZZ_CHECK(count >= 0 && static_cast<std::size_t>(count) == bytes.size());
  return bytes;
}

}  // namespace kiven3::fuzz
