/*
 * Turns the words after the program's name into an Arguments value. The first word picks the
 * command. Leading words that start with "-" are then read as options, until "--" or the first
 * operand, and everything after them becomes the operands. Any problem comes back as usage_error
 * text rather than an exit status, and the caller decides how to report it.
 */
#include "cli/arguments.h"

#include "text/shown.h"

namespace kiven3::cli {

Arguments ParseArguments(std::span<const std::string_view> args) {
  Arguments parsed;
  if (args.empty()) {
    parsed.usage_error = "missing command: search, open, engines, encode or decode";
    return parsed;
  }
  const std::string_view command = args[0];
  // A leading help flag returns the default command, Command::Help, with no error.
  if (command == "--help" || command == "-h") return parsed;
  if (command == "search") {
    parsed.command = Command::Search;
  } else if (command == "open") {
    parsed.command = Command::Open;
  } else if (command == "engines") {
    parsed.command = Command::Engines;
  } else if (command == "encode") {
    parsed.command = Command::Encode;
  } else if (command == "decode") {
    parsed.command = Command::Decode;
  } else if (command.starts_with("-")) {
    parsed.usage_error = "unknown option " + text::Quoted(command);
    return parsed;
  } else {
    parsed.usage_error = "unknown command " + text::Quoted(command) +
                         ": use search, open, engines, encode or decode";
    return parsed;
  }

  std::size_t first = 1;
  // A word of a single character, such as "-", counts as an operand, not an option.
  while (first < args.size() && args[first].size() > 1 && args[first][0] == '-') {
    const std::string_view option = args[first++];
    // The "--" is consumed before the break, so it never becomes an operand.
    if (option == "--") break;
    if (option == "--help" || option == "-h") {
      parsed.command = Command::Help;
      return parsed;
    }
    // An option is accepted only with its own command: "search --hex" gives an error that names
    // search.
    if (parsed.command == Command::Decode && option == "--hex") {
      parsed.hex = true;
    } else if (parsed.command == Command::Search && option == "--lines") {
      parsed.lines = true;
    } else {
      parsed.usage_error =
          "unknown option " + text::Quoted(option) + " for " + std::string(command);
      return parsed;
    }
  }
  parsed.operands = args.subspan(first);
  return parsed;
}

}  // namespace kiven3::cli
