// Independent models of what the codecs must produce, shared by the codec
// property tests and the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kiven3::test {

// ASCII made of unreserved characters, "+" and upper-case "%XX" escapes only.
inline bool IsPercentEncodedQuery(std::string_view s) {
  const auto is_upper_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '%') {
      if (i + 2 >= s.size() || !is_upper_hex(s[i + 1]) || !is_upper_hex(s[i + 2])) return false;
      i += 2;
    } else if (!(c == '+' || c == '*' || c == '-' || c == '.' || c == '_' ||
                 (c >= '0' && c <= '9') || (c >= '@' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
      return false;
    }
  }
  return true;
}

// The text's UTF-8 bytes, written from the code points: a surrogate pair is
// one character of four bytes; a lone half gives the three bytes of its value.
inline std::vector<std::uint8_t> Utf8OfText(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  const auto put = [&](unsigned b) { bytes.push_back(static_cast<std::uint8_t>(b)); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000)
      c = 0x10000 + (c - 0xD800) * 0x400 + (text[++i] - 0xDC00);
    if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | c >> 6);
      put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      put(0xE0 | c >> 12);
      put(0x80 | (c >> 6 & 0x3F));
      put(0x80 | (c & 0x3F));
    } else {
      put(0xF0 | c >> 18);
      put(0x80 | (c >> 12 & 0x3F));
      put(0x80 | (c >> 6 & 0x3F));
      put(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

// Number of EUC-JP characters, or -1 when the bytes are not EUC-JP made of
// ASCII, "8E" half-width katakana and two-byte characters.
inline std::ptrdiff_t CountEucJpCharacters(const std::vector<std::uint8_t>& bytes) {
  std::ptrdiff_t count = 0;
  for (std::size_t i = 0; i < bytes.size(); ++count) {
    const unsigned b = bytes[i];
    const unsigned next = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    if (b < 0x80) {
      i += 1;
    } else if (b == 0x8E && next >= 0xA1 && next <= 0xDF) {
      i += 2;
    } else if (b >= 0xA1 && b <= 0xFE && next >= 0xA1 && next <= 0xFE) {
      i += 2;
    } else {
      return -1;
    }
  }
  return count;
}

inline std::vector<std::uint8_t> AsBytes(std::string_view s) { return {s.begin(), s.end()}; }

}  // namespace kiven3::test
