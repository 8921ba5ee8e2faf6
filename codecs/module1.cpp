#include "codecs/module1.h"

#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/cp932/cp932.h"

namespace Module1 {
namespace {

using kiven3::platform::CodePage932Table;
using kiven3::platform::CodePage932Unit;

// What each byte becomes in the output, and what it may start in the code
// page 932 encoders. One table per encoder keeps the hot loops to one look-up.
enum ByteClass : std::uint8_t {
  kEscaped,   // "%XX"
  kCopied,    // the unreserved set: the character itself
  kBlank,     // "+"
  kKatakana,  // half-width katakana: "%8E%XX" in EUC-JP
  kLead,      // may start a double-byte pair
};

constexpr bool IsUnreserved(unsigned b) {
  return (b >= 0x40 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x30 && b <= 0x39) ||
         b == 0x2A || b == 0x2D || b == 0x2E || b == 0x5F;
}

// The table of `of(i)` for every index i, built at compile time.
template <typename T, std::size_t N = 256, typename Of>
constexpr std::array<T, N> TableOf(Of of) {
  std::array<T, N> table{};
  for (unsigned i = 0; i < N; ++i) table[i] = of(i);
  return table;
}

constexpr ByteClass PlainClass(unsigned b) {
  if (b == 0x20) return kBlank;
  return IsUnreserved(b) ? kCopied : kEscaped;
}

constexpr auto kPlainClass = TableOf<ByteClass>(PlainClass);

constexpr auto kEucJpClass = TableOf<ByteClass>([](unsigned b) {
  if (b >= 0xA1 && b <= 0xDF) return kKatakana;
  if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) return kLead;
  return PlainClass(b);
});

// The Shift_JIS encoder's lead range stops at 0xEF.
constexpr auto kSjisClass = TableOf<ByteClass>([](unsigned b) {
  if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) return kLead;
  return PlainClass(b);
});

constexpr bool IsEucJpTrail(unsigned b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// "%XX" for every byte, upper case, leading zero below 16, and one spare
// character so an escape is written as one four-byte store.
struct EscapeText {
  char text[4];
};

constexpr auto kEscapes = TableOf<EscapeText>([](unsigned b) {
  return EscapeText{{'%', kHexDigits[b >> 4], kHexDigits[b & 0xF], 0}};
});

// Room after the last piece for the spare characters of a piece written as
// one eight-byte store.
constexpr std::size_t kSpare = 2;

// Value of an escape digit, or -1; only ASCII hexadecimal digits count.
constexpr auto kHexValue = [] {
  std::array<std::int8_t, 128> table{};
  for (auto& v : table) v = -1;
  for (int d = 0; d < 10; ++d) table['0' + d] = static_cast<std::int8_t>(d);
  for (int d = 0; d < 6; ++d) {
    table['A' + d] = static_cast<std::int8_t>(10 + d);
    table['a' + d] = static_cast<std::int8_t>(10 + d);
  }
  return table;
}();

constexpr bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

inline int HexValue(char16_t c) { return c < 128 ? kHexValue[c] : -1; }

inline char* PutEscape(char* out, unsigned byte) {
  std::memcpy(out, kEscapes[byte].text, 4);
  return out + 3;
}

// A byte outside any pair: "+", itself or its escape.
inline char* PutPlain(char* out, unsigned byte) {
  switch (kPlainClass[byte]) {
    case kCopied:
      *out = static_cast<char>(byte);
      return out + 1;
    case kBlank:
      *out = '+';
      return out + 1;
    default:
      return PutEscape(out, byte);
  }
}

// What a byte outside any pair becomes, whole, with its length, so the code
// page 932 encoders write it with one store and no branch on its class. The
// EUC-JP table gives half-width katakana their "%8E" prefix.
struct Piece {
  char text[7];
  std::uint8_t length;
};

constexpr Piece PlainPiece(unsigned b) {
  switch (PlainClass(b)) {
    case kCopied:
      return {{static_cast<char>(b)}, 1};
    case kBlank:
      return {{'+'}, 1};
    default:
      return {{'%', kHexDigits[b >> 4], kHexDigits[b & 0xF]}, 3};
  }
}

constexpr auto kPlainPieces = TableOf<Piece>(PlainPiece);

constexpr auto kEucJpSinglePieces = TableOf<Piece>([](unsigned b) {
  if (kEucJpClass[b] == kKatakana)
    return Piece{{'%', '8', 'E', '%', kHexDigits[b >> 4], kHexDigits[b & 0xF]}, 6};
  return PlainPiece(b);
});

// The last two bytes of a UTF-8 form of three or four bytes, escaped, for
// each value of the character's low twelve bits: "%XX%YY" in one store.
constexpr auto kUtf8Tails = TableOf<Piece, 4096>([](unsigned v) {
  const unsigned b1 = 0x80 | (v >> 6);
  const unsigned b2 = 0x80 | (v & 0x3F);
  return Piece{{'%', kHexDigits[b1 >> 4], kHexDigits[b1 & 0xF], '%', kHexDigits[b2 >> 4],
                kHexDigits[b2 & 0xF]},
               6};
});

inline char* PutPiece(char* out, const Piece& piece) {
  std::memcpy(out, piece.text, 8);
  return out + piece.length;
}

// A worst-case buffer size; a text too long for it is refused rather than
// given a wrapped-around size.
std::size_t BufferSize(std::size_t count, std::size_t per_item) {
  if (count > (std::numeric_limits<std::size_t>::max() - kSpare) / per_item)
    throw std::length_error("text too long to encode");
  return count * per_item + kSpare;
}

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

// Feeds bytes through the Shift_JIS encoder's rules; the byte after a lead
// byte is its partner whatever it is, even the first byte of the next
// character.
class SjisWriter {
 public:
  explicit SjisWriter(char* out) : out_(out) {}

  void Put(unsigned byte) {
    if (partner_due_) {
      partner_due_ = false;
      out_ = PutEscape(out_, byte);
    } else if (kSjisClass[byte] == kLead) {
      partner_due_ = true;
      out_ = PutEscape(out_, byte);
    } else {
      out_ = PutPlain(out_, byte);
    }
  }

  char* end() const { return out_; }
  bool partnerDue() const { return partner_due_; }

 private:
  char* out_;
  bool partner_due_ = false;
};

std::string Cut(std::string& buffer, const char* end) {
  buffer.resize(static_cast<std::size_t>(end - buffer.data()));
  return std::move(buffer);
}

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
    } else if (IsHighSurrogate(u) && i + 1 < n && IsLowSurrogate(text[i + 1])) {
      // A pair is one character outside the BMP: its four-byte form, twelve
      // characters for two units.
      const char32_t c = 0x10000 + ((u - 0xD800) << 10) + (text[++i] - 0xDC00);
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

std::string UrlEncodeSjis(std::u16string_view text) {
  if (text.empty()) return {};
  const auto& codes = CodePage932Table();
  // Up to two bytes per unit, three characters per byte.
  std::string buffer(BufferSize(text.size(), 6), '\0');
  char* out = buffer.data();
  // Whole characters only, as in UrlEncodeEucJp, so mostly no byte waits for
  // its partner between two units.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint16_t code = codes[text[i]];
    const unsigned lead = code >> 8;
    if (code < 0x100) {
      out = PutPiece(out, kPlainPieces[code]);
    } else if (kSjisClass[lead] == kLead) {
      out = PutEscape(out, lead);
      out = PutEscape(out, code & 0xFF);
    } else {
      // A lead byte past 0xEF is no lead byte here: its trail byte stands
      // alone and may take the next character's first byte as its partner.
      // The byte rules go on until no partner is due.
      SjisWriter writer(out);
      do {
        const std::uint16_t next = codes[text[i]];
        if (next >= 0x100) writer.Put(next >> 8);
        writer.Put(next & 0xFF);
      } while (writer.partnerDue() && ++i < text.size());
      out = writer.end();
    }
  }
  return Cut(buffer, out);
}

std::string UrlEncodeSjisBytes(std::span<const std::uint8_t> cp932) {
  if (cp932.empty()) return {};
  std::string buffer(BufferSize(cp932.size(), 3), '\0');
  SjisWriter writer(buffer.data());
  for (const std::uint8_t b : cp932) writer.Put(b);
  return Cut(buffer, writer.end());
}

std::string UrlEncodeUnicode(std::u16string_view text) {
  if (text.empty()) return {};
  std::string buffer(BufferSize(text.size(), 6), '\0');
  char* out = buffer.data();
  for (const char16_t u : text) {
    if (u < 0x100 && kPlainClass[u] == kCopied) {
      *out++ = static_cast<char>(u);
    } else {
      out[0] = '%';
      out[1] = 'u';
      std::memcpy(out + 2, kEscapes[u >> 8].text + 1, 2);
      std::memcpy(out + 4, kEscapes[u & 0xFF].text + 1, 2);
      out += 6;
    }
  }
  return Cut(buffer, out);
}

std::int32_t UrlDecodeBytes(std::u16string_view text, std::vector<std::uint8_t>& bytes) {
  if (text.empty()) return 0;
  // The count is returned as a signed 32-bit number; refuse a text whose
  // count could not be told rather than return a wrong one.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("text too long to decode");
  const auto& codes = CodePage932Table();
  bytes.clear();
  bytes.resize(text.size());  // one byte per character at most
  std::uint8_t* out = bytes.data();
  const std::size_t n = text.size();
  std::size_t j = 0;
  while (j < n) {
    const char16_t c = text[j];
    if (c == u'%') {
      const int high = j + 1 < n ? HexValue(text[j + 1]) : -1;
      const int low = j + 2 < n ? HexValue(text[j + 2]) : -1;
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

}  // namespace Module1
