// kiven3-url's line mode: the input is standard input to one of the
// commands that read lines, through the tool's own streams; the output is
// counted, not kept. Whatever the bytes, each input line gives one output
// line and the exit status says whether any line was bad.
//
// The first three bytes choose the run, the rest is the input:
//   [0] the command, from kCommands;
//   [1] how many bytes a read gives at most (0: as many as asked for), in
//       units of 256 bytes for a repeated line;
//   [2] below 0xF0 the input as it is; from 0xF0 its first line (up to its
//       first LF) repeated to 64 KiB and (value - 0xF0) x 4 KiB more, so that
//       it runs across one of the tool's 64 KiB pieces, and the rest of the
//       input once after it. Long lines are slow to fuzz, so only a few
//       values make them; a line past the longest the tool holds (64 MiB)
//       would take a tenth of a second a run and is left to the tests.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/line_stream.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct Command {
  std::vector<std::string_view> args;
  bool lines_kept;  // no output line holds a line end of its own
};

const Command kCommands[] = {
    {{"encode", "utf8"}, true},
    {{"encode", "eucjp"}, true},
    {{"encode", "sjis"}, true},
    {{"encode", "unicode"}, true},
    {{"decode"}, false},  // the decoded bytes may hold line ends
    {{"decode", "--hex"}, true},
    {{"search", "--lines", "google"}, true},
    {{"search", "--lines", "yahoo"}, true},
    {{"search", "--lines", "baidu"}, true},
};

// `unit` repeated `times` times and then `tail`, in reads of at most
// `read_size` bytes.
class RepeatedInput : public kiven3::cli::ByteSource {
 public:
  RepeatedInput(std::string_view unit, std::size_t times, std::string_view tail,
                std::size_t read_size)
      : repeated_(unit.size() * times), tail_(tail), read_size_(read_size) {
    // Whole copies of the unit, enough that a read takes at most two pieces
    // of the pattern, not one per copy of a short unit.
    const std::size_t copies =
        std::min(times, (std::size_t{1} << 16) / std::max<std::size_t>(unit.size(), 1) + 1);
    for (std::size_t i = 0; i < copies; ++i) pattern_.append(unit);
  }
  std::ptrdiff_t ReadSome(char* data, std::size_t size) override {
    if (read_size_ != 0) size = std::min(size, read_size_);
    if (served_ >= repeated_) {
      // The tail, once.
      size = std::min(size, tail_.size() - (served_ - repeated_));
      if (size == 0) return 0;  // the end; an empty tail has no data to copy from
      std::memcpy(data, tail_.data() + (served_ - repeated_), size);
    } else {
      size = std::min(size, repeated_ - served_);
      for (std::size_t done = 0; done < size;) {
        const std::size_t at = (served_ + done) % pattern_.size();
        const std::size_t n = std::min(size - done, pattern_.size() - at);
        std::memcpy(data + done, pattern_.data() + at, n);
        done += n;
      }
    }
    served_ += size;
    return static_cast<std::ptrdiff_t>(size);
  }
  std::string Error() const override { return ""; }

 private:
  std::string pattern_;
  std::size_t repeated_;
  std::string_view tail_;
  std::size_t served_ = 0;
  std::size_t read_size_;
};

class CountingSink : public kiven3::cli::ByteSink {
 public:
  bool WriteAll(std::string_view data) override {
    bytes += data.size();
    line_ends += static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n'));
    return true;
  }
  std::string Error() const override { return ""; }
  std::size_t bytes = 0;
  std::size_t line_ends = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No engines file: the built-in engines only, and nothing read per run.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const Command& command = kCommands[data[0] % std::size(kCommands)];
  const std::string_view input(reinterpret_cast<const char*>(data) + 3, size - 3);
  std::string_view unit = input.substr(0, input.find('\n'));
  std::string_view tail = input.substr(unit.size());
  std::size_t times = 1;
  if (data[2] < 0xF0 || unit.empty()) {
    unit = input;
    tail = {};
  } else {
    const std::size_t target = (std::size_t{1} << 16) + (std::size_t{data[2] - 0xF0u} << 12);
    times = target / unit.size() + 1;
  }
  // A long line read a few bytes at a time would take tens of thousands of
  // reads a run: reads of it are 256 times larger.
  const std::size_t read_size = times > 1 ? std::size_t{data[1]} << 8 : data[1];

  RepeatedInput in(unit, times, tail, read_size);
  CountingSink out, err;
  kiven3::cli::Streams io{in, out, err};
  const int status = kiven3::cli::Run(io, command.args);

  FUZZ_CHECK(status == kiven3::cli::kExitOk || status == kiven3::cli::kExitBadInput);
  // Every bad line is reported, and only bad lines make the status 1.
  FUZZ_CHECK((status == kiven3::cli::kExitBadInput) == (err.bytes > 0));
  // Only the tail, or an input taken as it is, has line ends.
  const std::string_view ends = tail.empty() ? unit : tail;
  const std::size_t lines = static_cast<std::size_t>(std::count(ends.begin(), ends.end(), '\n')) +
                            (!input.empty() && input.back() != '\n' ? 1 : 0);
  if (command.lines_kept) {
    FUZZ_CHECK(out.line_ends == lines);
  } else {
    FUZZ_CHECK(out.line_ends >= lines);
  }
  return 0;
}
