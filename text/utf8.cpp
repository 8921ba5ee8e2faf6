/*
 * Decodes UTF-8 in two ways. ReadUtf8 walks a whole string, optionally appending UTF-16, and stops
 * at the first bad sequence with its 1-based byte position and a reason. Utf8SequenceAt reads only
 * the sequence at the front and reports failure as length 0. Both narrow the second byte's allowed
 * range after certain lead bytes, which rejects overlong forms, surrogates and values past
 * U+10FFFF before any bits are decoded.
 */
#include "text/utf8.h"

#include <cstdint>

#include "text/hex.h"

namespace kiven3::text {
namespace {

std::string HexByte(std::uint8_t byte) {
  return {'0', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
}

}  // namespace

std::optional<std::string> ReadUtf8(std::string_view in, std::u16string* out) {
  const auto byte_at = [&](std::size_t i) { return static_cast<std::uint8_t>(in[i]); };
  const auto at = [](std::size_t i) { return "at byte " + std::to_string(i + 1) + ": "; };
  std::size_t i = 0;
  while (i < in.size()) {
    const std::uint8_t b0 = byte_at(i);
    if (b0 < 0x80) {
      if (out != nullptr) out->push_back(b0);
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80;  // the allowed range of the second byte
    std::uint8_t high = 0xBF;
    // Leads 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only encode values below
    // 0x80 in two bytes.
    if (b0 < 0xC0) return at(i) + "unexpected continuation byte " + HexByte(b0);
    if (b0 < 0xC2) return at(i) + "overlong form";
    if (b0 < 0xE0) {
      length = 2;
    } else if (b0 < 0xF0) {
      length = 3;
      // E0 80 to E0 9F would encode values below U+0800, and ED A0 and above would encode U+D800
      // to U+DFFF.
      if (b0 == 0xE0) low = 0xA0;
      if (b0 == 0xED) high = 0x9F;
    } else if (b0 < 0xF5) {
      length = 4;
      if (b0 == 0xF0) low = 0x90;
      if (b0 == 0xF4) high = 0x8F;
    } else if (b0 < 0xF8) {
      return at(i) + "code point above U+10FFFF";
    } else {
      return at(i) + "byte " + HexByte(b0) + " never appears in UTF-8";
    }
    if (i + 1 >= in.size() || byte_at(i + 1) < 0x80 || byte_at(i + 1) > 0xBF) {
      return at(i) + "incomplete sequence";
    }
    const std::uint8_t b1 = byte_at(i + 1);
    if (b1 < low) return at(i) + "overlong form";
    if (b1 > high) {
      return at(i) + (b0 == 0xED ? "encoded surrogate" : "code point above U+10FFFF");
    }
    // Keeps the lead's payload bits: length 2 masks with 0x1F, 3 with 0x0F, 4 with 0x07. For
    // example, C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t c = b0 & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= in.size() || (byte_at(i + k) & 0xC0) != 0x80) {
        return at(i) + "incomplete sequence";
      }
      c = (c << 6) | (byte_at(i + k) & 0x3F);
    }
    if (out == nullptr) {
    } else if (c >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving 0xD800 + 0x3D = 0xD83D and
      // 0xDC00 + 0x200 = 0xDE00.
      c -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(c));
    }
    i += length;
  }
  return std::nullopt;
}

std::optional<std::string> Utf8ToUtf16(std::string_view in, std::u16string& out) {
  out.clear();
  out.reserve(in.size());
  return ReadUtf8(in, &out);
}

std::size_t Utf8SequenceAt(std::string_view text, char32_t& c) {
  if (text.empty()) return 0;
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
  // A sequence cut off by the end of the text counts as no sequence, so AppendShown escapes its
  // lead byte alone.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  return length;
}

}  // namespace kiven3::text
