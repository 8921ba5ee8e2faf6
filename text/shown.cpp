#include "text/shown.h"

#include <cstdint>

#include "text/hex.h"

namespace kiven3::text {

namespace {

// The length of the well-formed UTF-8 sequence `text` starts with, and its
// code point; 0 when it starts with no such sequence.
std::size_t SequenceAt(std::string_view text, char32_t& c) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  std::size_t length = 0;
  std::uint8_t low = 0x80;  // the second byte's range, narrower after some leads
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  return length;
}

bool MustEscape(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendByteEscape(std::uint8_t byte, std::string& out) {
  out += {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
}

}  // namespace

void AppendShown(std::string_view text, bool quoted, std::string& out) {
  out.reserve(out.size() + text.size() + (quoted ? 2 : 0));
  if (quoted) out += '"';
  while (!text.empty()) {
    char32_t c = 0;
    std::size_t length = SequenceAt(text, c);
    if (length == 0) {
      // A stray byte: escaped alone, and what follows is read afresh.
      AppendByteEscape(static_cast<std::uint8_t>(text[0]), out);
      length = 1;
    } else if (MustEscape(c)) {
      for (std::size_t i = 0; i < length; ++i) {
        AppendByteEscape(static_cast<std::uint8_t>(text[i]), out);
      }
    } else {
      if (quoted && (c == '"' || c == '\\')) out += '\\';
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  if (quoted) out += '"';
}

}  // namespace kiven3::text
