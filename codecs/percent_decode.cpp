// UrlDecodeBytes: escapes and "+" back to bytes, other characters to their
// code page 932 byte.

#include "codecs/codecs.h"

#include "codecs/percent_escape.h"
#include "text/cp932/cp932.h"
#include "text/hex.h"

namespace kiven3::codecs {

using namespace detail;

std::int32_t UrlDecodeBytes(std::u16string_view text, std::vector<std::uint8_t>& bytes) {
  if (text.empty()) return 0;
  // The count is returned as a signed 32-bit number; refuse a text whose
  // count could not be told rather than return a wrong one.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("text too long to decode");
  const auto& codes = text::CodePage932Table();
  bytes.clear();
  bytes.resize(text.size());  // one byte per character at most
  std::uint8_t* out = bytes.data();
  const std::size_t n = text.size();
  std::size_t j = 0;
  while (j < n) {
    const char16_t c = text[j];
    if (c == u'%') {
      const int high = j + 1 < n ? text::HexValue(text[j + 1]) : -1;
      const int low = j + 2 < n ? text::HexValue(text[j + 2]) : -1;
      if (high < 0) {
        *out++ = 0x25;  // a "%" without a digit stands for itself
        j += 1;
      } else if (low < 0) {
        *out++ = static_cast<std::uint8_t>(high);
        j += 2;
      } else {
        *out++ = static_cast<std::uint8_t>(high << 4 | low);
        j += 3;
      }
    } else if (c == u'+') {
      *out++ = 0x20;
      j += 1;
    } else {
      // A double-byte character stores nothing.
      const std::uint16_t code = codes[c];
      if (code <= 0xFF) *out++ = static_cast<std::uint8_t>(code);
      j += 1;
    }
  }
  const std::size_t count = static_cast<std::size_t>(out - bytes.data());
  bytes.resize(count);
  return static_cast<std::int32_t>(count);
}

}  // namespace kiven3::codecs
