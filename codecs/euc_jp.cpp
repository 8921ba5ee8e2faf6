// UrlEncodeEucJp: the text's code page 932 bytes rewritten to EUC-JP, escaped.

#include "codecs/codecs.h"

#include <memory>
#include <vector>

#include "codecs/percent_escape.h"
#include "text/cp932/cp932.h"

namespace kiven3::codecs {
namespace {

using namespace detail;

using text::CodePage932Table;
using text::CodePage932Unit;

constexpr auto kEucJpClass = TableOf<ByteClass>([](unsigned b) {
  if (b >= 0xA1 && b <= 0xDF) return kKatakana;
  if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) return kLead;
  return PlainClass(b);
});

constexpr bool IsEucJpTrail(unsigned b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

constexpr auto kEucJpSinglePieces = TableOf<Piece>([](unsigned b) {
  if (kEucJpClass[b] == kKatakana)
    return Piece{{'%', '8', 'E', '%', kHexDigits[b >> 4], kHexDigits[b & 0xF]}, 6};
  return PlainPiece(b);
});

// Shift_JIS pair to EUC-JP pair: row and cell of JIS X 0208, each plus 0x80.
// Kept wider than 16 bits: lead bytes from 0xF0 give a first byte over 0xFF.
constexpr std::uint32_t ArithmeticEucJpPair(unsigned s1, unsigned s2) {
  unsigned e1 = 0;
  unsigned e2 = 0;
  if (s2 >= 0x9F) {
    e1 = 2 * s1 - (s1 >= 0xE0 ? 0xE0 : 0x60);
    e2 = s2 + 2;
  } else {
    e1 = 2 * s1 - (s1 >= 0xE0 ? 0xE1 : 0x61);
    e2 = s2 + (s2 < 0x7F ? 0x61 : 0x60);
  }
  return e1 << 8 | e2;
}

constexpr std::uint16_t kGetaMark = 0xA2AE;  // 〓, the usual stand-in for a missing character

constexpr bool IsJisRowLead(unsigned b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF);
}

// Pairs with lead bytes 0xF0 to 0xFC have no JIS X 0208 row, and the
// arithmetic would give a first byte of 0xFF or above 0xFF. Each still
// becomes one two-byte EUC-JP character, so the six characters per pair hold:
// - F0 to F4, the first ten user-defined rows: EUC-JP's own user-defined rows
//   0xF5 to 0xFE, cell for cell (F040 gives F5A1), the usual mapping, so the
//   private-use character keeps its meaning.
// - F5 to F9, the other user-defined rows: two-byte EUC-JP has no room left
//   (their usual home needs the three-byte form), so the geta mark.
// - FA to FC, the IBM extensions: the same character's code with a lead byte
//   up to 0xEF, in the NEC-selected rows ED and EE or in rows 81 and 87 (the
//   lowest such code, so ¬ and ∵ take their JIS X 0208 places); this is where
//   Windows' EUC-JP code page 51932 puts them, and what the search engine reads as the
//   same character (髙 FBFC becomes EEE0, EUC-JP FCE2). The geta mark where
//   the code is undefined or has no such twin.
// Built once from the code page's own reverse conversion.
std::unique_ptr<std::array<std::uint16_t, 13 * 256>> BuildWideLeadPairs() {
  auto pairs = std::make_unique<std::array<std::uint16_t, 13 * 256>>();
  pairs->fill(kGetaMark);

  // Lowest code with a JIS row lead byte for each code unit.
  std::vector<std::uint16_t> twins(0x10000, 0);
  for (unsigned s1 = 0x81; s1 <= 0xEF; ++s1) {
    if (!IsJisRowLead(s1)) continue;
    for (unsigned s2 = 0x40; s2 <= 0xFC; ++s2) {
      if (!IsEucJpTrail(s2)) continue;
      const auto code = static_cast<std::uint16_t>(s1 << 8 | s2);
      const auto unit = CodePage932Unit(code);
      if (unit && twins[*unit] == 0) twins[*unit] = code;
    }
  }

  for (unsigned s1 = 0xF0; s1 <= 0xFC; ++s1) {
    for (unsigned s2 = 0x40; s2 <= 0xFC; ++s2) {
      if (!IsEucJpTrail(s2)) continue;
      std::uint16_t& pair = (*pairs)[(s1 - 0xF0) * 256 + s2];
      if (s1 <= 0xF4) {
        pair = static_cast<std::uint16_t>(ArithmeticEucJpPair(s1, s2) - 0x0A00);
      } else if (s1 >= 0xFA) {
        const auto unit = CodePage932Unit(static_cast<std::uint16_t>(s1 << 8 | s2));
        if (unit && twins[*unit] != 0)
          pair = static_cast<std::uint16_t>(
              ArithmeticEucJpPair(twins[*unit] >> 8, twins[*unit] & 0xFF));
      }
    }
  }
  return pairs;
}

// The same arithmetic split into look-ups, so the hot loop does not branch
// on the byte values: the lead byte gives the first byte of an odd row, the
// trail byte the second byte and whether the row is the next (even) one.
constexpr auto kEucJpRowOfLead = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned s1 = 0x81; s1 < 0xF0; ++s1)
    table[s1] = static_cast<std::uint8_t>(ArithmeticEucJpPair(s1, 0x40) >> 8);
  return table;
}();

constexpr auto kEucJpCellOfTrail = [] {
  std::array<std::uint16_t, 256> table{};  // row step high, second byte low
  for (unsigned s2 = 0x40; s2 <= 0xFC; ++s2) {
    const std::uint32_t pair = ArithmeticEucJpPair(0x81, s2);
    table[s2] = static_cast<std::uint16_t>(((pair >> 8) - 0xA1) << 8 | (pair & 0xFF));
  }
  return table;
}();

constexpr bool LookUpsMatchTheArithmetic() {
  for (unsigned s1 = 0x81; s1 < 0xF0; ++s1) {
    if (!IsJisRowLead(s1)) continue;
    for (unsigned s2 = 0x40; s2 <= 0xFC; ++s2)
      if (IsEucJpTrail(s2) &&
          static_cast<std::uint32_t>((kEucJpRowOfLead[s1] << 8) + kEucJpCellOfTrail[s2]) !=
              ArithmeticEucJpPair(s1, s2))
        return false;
  }
  return true;
}
static_assert(LookUpsMatchTheArithmetic());

inline std::uint16_t EucJpPair(unsigned s1, unsigned s2) {
  if (s1 < 0xF0)
    return static_cast<std::uint16_t>((kEucJpRowOfLead[s1] << 8) + kEucJpCellOfTrail[s2]);
  static const auto pairs = BuildWideLeadPairs();
  return (*pairs)[(s1 - 0xF0) * 256 + s2];
}

inline char* PutEucJpPair(char* out, unsigned s1, unsigned s2) {
  const std::uint16_t pair = EucJpPair(s1, s2);
  out = PutEscape(out, pair >> 8);
  return PutEscape(out, pair & 0xFF);
}

// A byte that does not start a pair.
inline char* PutEucJpSingle(char* out, unsigned byte) {
  if (kEucJpClass[byte] == kKatakana) {
    out = PutEscape(out, 0x8E);
    return PutEscape(out, byte);
  }
  return PutPlain(out, byte);
}

}  // namespace

std::string UrlEncodeEucJp(std::u16string_view text) {
  if (text.empty()) return {};
  const auto& codes = CodePage932Table();
  std::string buffer(BufferSize(text.size(), 6), ' ');
  char* out = buffer.data();
  // The table gives whole characters only (a single byte never starts a
  // pair, a pair is always lead and trail), so working per character gives
  // the same bytes as the byte-level rules without a converted copy.
  for (const char16_t u : text) {
    const std::uint16_t code = codes[u];
    if (code < 0x100) {
      out = PutPiece(out, kEucJpSinglePieces[code]);
    } else {
      out = PutEucJpPair(out, code >> 8, code & 0xFF);
    }
  }
  return Cut(buffer, out);
}

std::string UrlEncodeEucJpBytes(std::span<const std::uint8_t> cp932) {
  if (cp932.empty()) return {};
  // Half-width katakana take six characters for one byte.
  std::string buffer(BufferSize(cp932.size(), 6), ' ');
  char* out = buffer.data();
  const std::size_t n = cp932.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned b = cp932[i];
    if (kEucJpClass[b] == kLead && i + 1 < n && IsEucJpTrail(cp932[i + 1])) {
      out = PutEucJpPair(out, b, cp932[i + 1]);
      i += 2;
    } else {
      out = PutEucJpSingle(out, b);
      i += 1;
    }
  }
  return Cut(buffer, out);
}

}  // namespace kiven3::codecs
