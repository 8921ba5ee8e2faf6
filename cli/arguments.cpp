#include "cli/arguments.h"

#include <cstdint>

#include "text/hex.h"
#include "text/utf8.h"

namespace kiven3::cli {

Arguments ParseArguments(std::span<const std::string_view> args) {
  Arguments parsed;
  if (args.empty()) {
    parsed.usage_error = "missing command: search, open, engines, encode or decode";
    return parsed;
  }
  const std::string_view command = args[0];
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
    parsed.usage_error = "unknown option " + Quoted(command);
    return parsed;
  } else {
    parsed.usage_error =
        "unknown command " + Quoted(command) + ": use search, open, engines, encode or decode";
    return parsed;
  }

  std::size_t first = 1;
  while (first < args.size() && args[first].size() > 1 && args[first][0] == '-') {
    const std::string_view option = args[first++];
    if (option == "--") break;
    if (option == "--help" || option == "-h") {
      parsed.command = Command::Help;
      return parsed;
    }
    if (parsed.command == Command::Decode && option == "--hex") {
      parsed.hex = true;
    } else if (parsed.command == Command::Search && option == "--lines") {
      parsed.lines = true;
    } else {
      parsed.usage_error = "unknown option " + Quoted(option) + " for " + std::string(command);
      return parsed;
    }
  }
  parsed.operands = args.subspan(first);
  return parsed;
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    std::u16string unit;
    const bool whole = i + length <= text.size() &&
                       !text::ReadUtf8(text.substr(i, length), &unit).has_value() &&
                       !(unit[0] < 0x20 || (unit[0] >= 0x7F && unit[0] <= 0x9F));
    if (!whole) {
      out += {'\\', 'x', text::kHexDigits[b >> 4], text::kHexDigits[b & 0xF]};
      length = 1;
    } else {
      if (b == '"' || b == '\\') out += '\\';
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out + "\"";
}

}  // namespace kiven3::cli
