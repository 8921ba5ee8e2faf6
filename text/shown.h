// Text from outside (arguments, file contents, file names, a parser's
// messages) made safe to show to a person on a terminal or in a window.
#pragma once

#include <string>
#include <string_view>

namespace kiven3::text {

// Appends `text` with every byte of these written as "\xHH": a byte that is
// not part of valid UTF-8, the C0 controls, DEL, the C1 controls, and the
// bidirectional formatting characters (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069). So nothing shown can drive a terminal or
// reorder what is around it. With `quoted`, the text is put between double
// quotes, and its own double quotes and backslashes are escaped too.
void AppendShown(std::string_view text, bool quoted, std::string& out);

// Whether `text` holds anything AppendShown would escape.
bool NeedsEscapes(std::string_view text);

// "text" quoted as above: for a name or value inside a message.
inline std::string Quoted(std::string_view text) {
  std::string out;
  AppendShown(text, true, out);
  return out;
}

// The text escaped as above, without quotes: for a file's name or another
// program's message.
inline std::string Shown(std::string_view text) {
  std::string out;
  AppendShown(text, false, out);
  return out;
}

}  // namespace kiven3::text
