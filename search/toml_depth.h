// How deeply a TOML text nests tables and arrays, found before it is parsed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kiven3 {

// The first line (counting from 1) at which the text nests deeper than
// `limit` levels, or nothing. A level is a part of a table header or of a
// dotted key, an array or an inline table. Strings and comments are passed
// over; where the text is not valid TOML the count errs on the deep side.
std::optional<std::uint32_t> LineNestedDeeperThan(std::string_view text, std::size_t limit);

}  // namespace kiven3
