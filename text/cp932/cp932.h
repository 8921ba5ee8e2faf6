// Stand-in for the system's ANSI conversion to code page 932 (Shift_JIS): one
// table, glibc's iconv CP932, compiled in, so every platform converts alike.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kiven3::text {

// The code page 932 bytes of a text. Every UTF-16 code unit gives exactly one
// code page 932 character of one or two bytes; a unit the code page lacks
// (a lone surrogate included) gives one "?" (0x3F).
std::string ToCodePage932(std::u16string_view text);

// The code page 932 code of one code unit, read as an unsigned 16-bit number:
// a double-byte character gives its lead byte high. Units the code page lacks
// give 0x3F.
std::uint16_t CodePage932Code(char16_t unit);

// The table behind CodePage932Code, indexed by code unit, constant data of the
// program, for loops that convert many units. A code below 0x100 is a
// single byte that is never a lead byte (0x81 to 0x9F, 0xE0 to 0xFC); every
// other code is a lead byte followed by a trail byte (0x40 to 0x7E, 0x80 to
// 0xFC).
const std::array<std::uint16_t, 0x10000>& CodePage932Table();

// The reverse direction: the code unit a code page 932 code stands for, or
// nothing when the code is undefined or needs more than one unit.
std::optional<char16_t> CodePage932Unit(std::uint16_t code);

}  // namespace kiven3::text
