// Hexadecimal digits: upper case for writing, either case for reading.
#pragma once

#include <array>
#include <cstdint>

namespace kiven3::text {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Value of each ASCII character as a hexadecimal digit, or -1.
inline constexpr auto kHexValues = [] {
  std::array<std::int8_t, 128> table{};
  for (auto& value : table) value = -1;
  for (int d = 0; d < 16; ++d) {
    table[static_cast<unsigned char>(kHexDigits[d])] = static_cast<std::int8_t>(d);
    if (d >= 10)
      table[static_cast<unsigned char>(kHexDigits[d] - 'A' + 'a')] = static_cast<std::int8_t>(d);
  }
  return table;
}();

// Value of a hexadecimal digit, or -1; only ASCII digits count.
constexpr int HexValue(char32_t c) { return c < 128 ? kHexValues[c] : -1; }

}  // namespace kiven3::text
