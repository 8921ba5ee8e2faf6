// Hexadecimal digits, upper case for writing, either case for reading.
#pragma once

#include <array>
#include <cstdint>

namespace kiven3::text {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Value of an ASCII hexadecimal digit, or -1 for any other character.
constexpr int HexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}

}  // namespace kiven3::text
