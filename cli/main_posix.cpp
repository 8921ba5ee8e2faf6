// kiven3-url: the search addresses and the query codecs from the command line,
// for scripts and for checking the codecs from outside. UTF-8 in and out.

#include <string_view>
#include <vector>

#include "cli/standard_streams.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : argc), argv + argc);
  return kiven3::cli::RunOnStandardStreams(args);
}
