// Stand-in for the system's ANSI conversion to code page 932 (Shift_JIS).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kiven3::platform {

// The code page 932 bytes of a text. Every UTF-16 code unit gives exactly one
// code page 932 character of one or two bytes; a unit the code page lacks
// (a lone surrogate included) gives one "?" (0x3F).
std::string ToCodePage932(std::u16string_view text);

// The code page 932 code of one code unit, read as an unsigned 16-bit number:
// a double-byte character gives its lead byte high. Units the code page lacks
// give 0x3F.
std::uint16_t CodePage932Code(char16_t unit);

}  // namespace kiven3::platform
