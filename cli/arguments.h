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

}  // namespace kiven3::cli
