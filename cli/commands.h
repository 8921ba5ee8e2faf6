// kiven3-url's commands: search, open, engines, encode, decode and the help.
#pragma once

#include <span>
#include <string_view>

#include "cli/line_stream.h"

namespace kiven3::cli {

// Runs the command line (without the program's name), its arguments taken
// as UTF-8, on the streams. Returns the exit status.
int Run(Streams& io, std::span<const std::string_view> args);

}  // namespace kiven3::cli
