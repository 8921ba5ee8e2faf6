// What the percent encoders share: the byte classes, the escapes and pieces
// written with one store each, and the output buffer. Inside codecs/ only.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "text/hex.h"

namespace kiven3::codecs::detail {

using text::kHexDigits;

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

inline constexpr auto kPlainClass = TableOf<ByteClass>(PlainClass);

// "%XX" for every byte, upper case, leading zero below 16, and one spare
// character so an escape is written as one four-byte store.
struct EscapeText {
  char text[4];
};

inline constexpr auto kEscapes = TableOf<EscapeText>([](unsigned b) {
  return EscapeText{{'%', kHexDigits[b >> 4], kHexDigits[b & 0xF], 0}};
});

// Room after the last piece for the spare characters of a piece written as
// one eight-byte store.
inline constexpr std::size_t kSpare = 2;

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

inline char* PutPiece(char* out, const Piece& piece) {
  std::memcpy(out, piece.text, 8);
  return out + piece.length;
}

// A worst-case buffer size; a text too long for it is refused rather than
// given a wrapped-around size.
inline std::size_t BufferSize(std::size_t count, std::size_t per_item) {
  if (count > (std::numeric_limits<std::size_t>::max() - kSpare) / per_item)
    throw std::length_error("text too long to encode");
  return count * per_item + kSpare;
}

inline std::string Cut(std::string& buffer, const char* end) {
  buffer.resize(static_cast<std::size_t>(end - buffer.data()));
  return std::move(buffer);
}

}  // namespace kiven3::codecs::detail
