// UTF-8: strict reading into UTF-16, and writing one code point at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/utf16.h"

namespace kiven3::text {

// Strict UTF-8 to UTF-16, appended to `out`; with no `out`, only the check.
// Overlong forms, encoded surrogates, code points above U+10FFFF, incomplete
// sequences and stray bytes are refused. On failure returns "at byte N:
// reason", N counting from 1.
std::optional<std::string> ReadUtf8(std::string_view in, std::u16string* out);

// The same into `out`, emptied first.
std::optional<std::string> Utf8ToUtf16(std::string_view in, std::u16string& out);

// The length of the well-formed UTF-8 sequence `text` starts with (1 to 4),
// with its code point in `c`; 0 when it starts with no such sequence (or is
// empty).
std::size_t Utf8SequenceAt(std::string_view text, char32_t& c);

// The code point at `i`, moving `i` past it: a surrogate pair is one code
// point, a lone surrogate half its own value.
constexpr char32_t NextCodePoint(std::u16string_view text, std::size_t& i) {
  const char32_t c = text[i++];
  if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i])) {
    return CombineSurrogates(c, text[i++]);
  }
  return c;
}

// Appends the code point's UTF-8 bytes. A surrogate value gets the three
// bytes its value would take, which is not UTF-8: each caller decides whether
// a lone surrogate may come this far.
inline void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace kiven3::text
