// kiven3-url's command line: the command, its options and its operands.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kiven3::cli {

enum class Command { Help, Search, Open, Engines, Encode, Decode };

struct Arguments {
  Command command = Command::Help;
  bool hex = false;    // decode --hex
  bool lines = false;  // search --lines
  // Everything after the options: ENGINE and terms, SCHEME and text, or text.
  std::span<const std::string_view> operands;
  // Not empty when the command line cannot be used: what is wrong.
  std::string usage_error;
};

// Options are read only between the command and its first operand; "--"
// there ends them.
Arguments ParseArguments(std::span<const std::string_view> args);

// An argument echoed in an error message, quoted: control characters (C0,
// DEL, C1), quotes, backslashes and bytes that are not UTF-8 are written as
// escapes, so no argument can drive the terminal that shows the message.
std::string Quoted(std::string_view text);

}  // namespace kiven3::cli
