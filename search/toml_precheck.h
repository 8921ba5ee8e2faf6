// The engines file's text made safe for the TOML parser before it runs.
// toml++ 3.3 and 3.4 reach a point they mark unreachable (undefined
// behaviour) when they classify some characters other than ASCII (U+00A1
// to U+0499 and U+2C5E to U+3057 among them, so kana and Japanese
// punctuation), wherever they meet them: the parser is handed ASCII only.
// It also builds and frees nested tables by recursion, so nesting is
// bounded first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace kiven3 {

struct TomlRefusal {
  std::uint32_t line = 0;  // counting from 1
  std::string reason;
};

// The text with the same meaning in ASCII alone: in strings (basic or
// literal, keys or values) each character other than ASCII is written as a
// \u or \U escape, literal strings becoming basic ones; in comments it
// becomes "?". Lines stay where they are. Refused instead, with the first
// line concerned:
// - nesting deeper than `depth_limit` levels, where a level is a part of a
//   table header or of a dotted key, an array or an inline table;
// - a character other than ASCII outside strings and comments, which TOML
//   never allows there;
// - bytes that are not UTF-8.
// Where the text is not valid TOML, the result may differ from it, but is
// not valid TOML either.
std::variant<std::string, TomlRefusal> AsciiToml(std::string_view text, std::size_t depth_limit);

}  // namespace kiven3
