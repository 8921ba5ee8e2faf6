// UrlEncodeUtf8: the text's UTF-8 bytes, escaped.

#include "codecs/codecs.h"

#include "codecs/percent_escape.h"
#include "text/utf16.h"

namespace kiven3::codecs {
namespace {

using namespace detail;

// The last two bytes of a UTF-8 form of three or four bytes, escaped, for
// each value of the character's low twelve bits: "%XX%YY" in one store.
constexpr auto kUtf8Tails = TableOf<Piece, 4096>([](unsigned v) {
  const unsigned b1 = 0x80 | (v >> 6);
  const unsigned b2 = 0x80 | (v & 0x3F);
  return Piece{{'%', kHexDigits[b1 >> 4], kHexDigits[b1 & 0xF], '%', kHexDigits[b2 >> 4],
                kHexDigits[b2 & 0xF]},
               6};
});

}  // namespace

std::string UrlEncodeUtf8(std::u16string_view text) {
  if (text.empty()) return {};
  std::string buffer(BufferSize(text.size(), 9), '\0');
  char* out = buffer.data();
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t u = text[i];
    if (u < 0x80) {
      out = PutPiece(out, kPlainPieces[u]);
    } else if (u < 0x800) {
      out = PutEscape(out, 0xC0 | (u >> 6));
      out = PutEscape(out, 0x80 | (u & 0x3F));
    } else if (text::IsHighSurrogate(u) && i + 1 < n && text::IsLowSurrogate(text[i + 1])) {
      // A pair is one character outside the BMP: its four-byte form, twelve
      // characters for two units.
      const char32_t c = text::CombineSurrogates(u, text[++i]);
      out = PutEscape(out, 0xF0 | (c >> 18));
      out = PutEscape(out, 0x80 | ((c >> 12) & 0x3F));
      out = PutPiece(out, kUtf8Tails[c & 0xFFF]);
    } else {
      // A lone surrogate half has no UTF-8 form; it keeps the three bytes of
      // its own value, like any other unit.
      out = PutEscape(out, 0xE0 | (u >> 12));
      out = PutPiece(out, kUtf8Tails[u & 0xFFF]);
    }
  }
  return Cut(buffer, out);
}

}  // namespace kiven3::codecs
