/*
 * Escapes text for display by walking it one UTF-8 sequence at a time: Utf8SequenceAt splits off a
 * sequence or reports a stray byte, MustEscape picks the code points to hide, and AppendByteEscape
 * writes each escaped byte as four characters.
 */
#include "text/shown.h"

#include <cstdint>

#include "text/hex.h"
#include "text/utf8.h"

namespace kiven3::text {

namespace {

bool MustEscape(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendByteEscape(std::uint8_t byte, std::string& out) {
  out += {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
}

}  // namespace

bool NeedsEscapes(std::string_view text) {
  while (!text.empty()) {
    char32_t c = 0;
    const std::size_t length = Utf8SequenceAt(text, c);
    if (length == 0 || MustEscape(c)) return true;
    text.remove_prefix(length);
  }
  return false;
}

void AppendShown(std::string_view text, bool quoted, std::string& out) {
  // Escaping only ever lengthens the text, so this is a lower bound on the room needed.
  out.reserve(out.size() + text.size() + (quoted ? 2 : 0));
  if (quoted) out += '"';
  while (!text.empty()) {
    char32_t c = 0;
    std::size_t length = Utf8SequenceAt(text, c);
    if (length == 0) {
      // A stray byte: escaped alone, and what follows is read afresh.
      AppendByteEscape(static_cast<std::uint8_t>(text[0]), out);
      length = 1;
    } else if (MustEscape(c)) {
      // Every byte of the sequence is escaped, not the code point: U+202E, encoded E2 80 AE,
      // becomes \xE2\x80\xAE.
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
