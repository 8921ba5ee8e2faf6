// kiven3-url on the process's own standard streams, read and written
// through their file descriptors: the entry points of each platform end here.
#pragma once

#include <span>
#include <string_view>

namespace kiven3::cli {

// Runs the command line (without the program's name) on standard input,
// output and error, which carry bytes as they are. Returns the exit status.
int RunOnStandardStreams(std::span<const std::string_view> args);

}  // namespace kiven3::cli
