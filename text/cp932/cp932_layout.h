// The shape of the compiled-in code page 932 table (cp932_table.inc) and how
// its decode rows become the encode table. Shared by the library, which
// expands the table at compile time, and by make_cp932_table, which writes it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kiven3::text::cp932_layout {

constexpr std::uint16_t kMissingCode = 0x3F;  // "?", what a unit the code page lacks gives
constexpr std::uint16_t kNoUnit = 0xFFFF;     // a noncharacter: no code decodes to it
constexpr std::uint16_t kNoPairUnit = 0;      // no pair decodes to U+0000

constexpr bool IsLeadByte(unsigned b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool IsTrailByte(unsigned b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// A single byte that is not a lead byte, or a lead byte and a trail byte: what
// the encoders may read as one character.
constexpr bool IsWholeCharacter(std::uint16_t code) {
  if (code < 0x100) return !IsLeadByte(code);
  return IsLeadByte(code >> 8) && IsTrailByte(code & 0xFF);
}

// Pairs are stored as rows of the trail bytes 0x40 to 0xFC (0x7F included, so
// a row is one run), one row per lead byte.
constexpr unsigned kFirstTrail = 0x40;
constexpr std::size_t kTrailsPerLead = 0xFC - kFirstTrail + 1;
constexpr std::size_t kLeadCount = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
constexpr std::size_t kPairCount = kLeadCount * kTrailsPerLead;

constexpr unsigned LeadOfRow(std::size_t row) {
  return static_cast<unsigned>(row < 31 ? 0x81 + row : 0xE0 + (row - 31));
}

constexpr std::uint16_t PairCode(std::size_t index) {
  return static_cast<std::uint16_t>(LeadOfRow(index / kTrailsPerLead) << 8 |
                                    (kFirstTrail + index % kTrailsPerLead));
}

// The row index of a pair code, or kPairCount when the code is no pair.
constexpr std::size_t PairIndex(std::uint16_t code) {
  const unsigned lead = code >> 8;
  const unsigned trail = code & 0xFF;
  if (!IsLeadByte(lead) || !IsTrailByte(trail)) return kPairCount;
  const std::size_t row = lead <= 0x9F ? lead - 0x81 : 31 + (lead - 0xE0);
  return row * kTrailsPerLead + (trail - kFirstTrail);
}

using EncodeTable = std::array<std::uint16_t, 0x10000>;

// Each unit's code: the lowest code that decodes to it, then the overrides
// (unit, code, unit, code, ...); "?" for a unit nothing gives.
constexpr EncodeTable ExpandEncodeTable(const std::uint16_t* singles, const std::uint16_t* pairs,
                                        const std::uint16_t* overrides,
                                        std::size_t overrideValues) {
  EncodeTable table{};
  for (auto& code : table) code = kMissingCode;
  // Downwards, so that of two codes of one unit the lower is written last.
  for (std::size_t i = kPairCount; i-- > 0;)
    if (pairs[i] != kNoPairUnit) table[pairs[i]] = PairCode(i);
  for (std::size_t b = 256; b-- > 0;)
    if (singles[b] != kNoUnit) table[singles[b]] = static_cast<std::uint16_t>(b);
  for (std::size_t i = 0; i + 1 < overrideValues; i += 2) table[overrides[i]] = overrides[i + 1];
  return table;
}

}  // namespace kiven3::text::cp932_layout
