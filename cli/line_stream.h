// kiven3-url's byte streams, and line mode: each line of standard input
// answered with one line of output as soon as it has arrived.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kiven3::cli {

// Where the tool's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes as soon as any have arrived (it never waits for more);
  // 0 at the end; -1 on failure, with the reason in Error().
  virtual std::ptrdiff_t ReadSome(char* data, std::size_t size) = 0;
  virtual std::string Error() const = 0;
};

// Where they go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // All of `data`, or false with the reason in Error().
  virtual bool WriteAll(std::string_view data) = 0;
  virtual std::string Error() const = 0;
};

// The tool's standard streams.
struct Streams {
  ByteSource& in;
  ByteSink& out;
  ByteSink& err;
};

// One error line on standard error, the program's name first.
void Report(Streams& io, std::string_view message);

// Standard output, written in large pieces. After a failed write it reports
// once and drops everything else, and the caller stops.
class Output {
 public:
  Output(ByteSink& sink, ByteSink& err) : sink_(sink), err_(err) {}
  void Write(std::string_view text) {
    if (failed_) return;
    buffer_.append(text);
    if (buffer_.size() >= kFlushSize) Flush();
  }
  void Line(std::string_view text) {
    Write(text);
    Write("\n");
  }
  // Hands over what is buffered; false, after reporting it, when anything
  // written was lost.
  bool Flush() {
    if (!failed_ && !buffer_.empty()) {
      failed_ = !sink_.WriteAll(buffer_);
      if (failed_) {
        err_.WriteAll("kiven3-url: cannot write standard output: " + sink_.Error() + "\n");
      }
      buffer_.clear();
    }
    return !failed_;
  }
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kFlushSize = 1 << 16;
  ByteSink& sink_;
  ByteSink& err_;
  std::string buffer_;
  bool failed_ = false;
};

// The longest line of standard input, its line end not counted, and the
// longest TEXT or terms of one search together. A line is held whole until
// its end has come (a bad line gives no output at all), so this bounds the
// memory line mode takes whatever the input.
inline constexpr std::size_t kMaxLineSize = std::size_t{64} << 20;
// What an error says of a line or an argument over kMaxLineSize.
std::string TooLongMessage();

// What line mode does to a line, piece by piece, so that a long line never
// needs the whole of its UTF-16 form or its output at once. The pieces end
// between characters and a surrogate pair is never split.
struct LineWork {
  // The output for one piece; `first` says whether no earlier piece of the
  // line gave any.
  std::function<std::string(std::u16string_view piece, bool first)> piece;
  // No piece ends inside a "%XX" escape.
  bool keeps_escapes = false;
  // Set: checks the whole line (valid UTF-8) before any output, and gives
  // the output before its first piece and after its last; an error says why
  // the line cannot be done.
  std::function<std::optional<std::string>(std::string_view line, std::string& before,
                                           std::string& after)>
      frame;
};

// Feeds every line of standard input through the work, one output line per
// input line, each answered as soon as it has arrived. Returns the exit
// status.
int ForEachInputLine(Streams& io, const LineWork& work);

}  // namespace kiven3::cli
