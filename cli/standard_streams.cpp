/*
 * Connects the tool to the process's descriptors 0, 1 and 2. FdSource and FdSink wrap the
 * platform's read and write calls and retry those interrupted by a signal. RunOnStandardStreams
 * builds Streams from them and runs the command line. Any memory failure or other exception is
 * turned into one error report and kExitIo.
 */
#include "cli/standard_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/line_stream.h"

namespace kiven3::cli {
namespace {

// A read returns what a pipe holds without waiting to fill a buffer.
#ifdef _WIN32
using IoSize = int;
IoSize ReadFd(int fd, char* data, std::size_t size) {
  // Windows' _read and _write take an unsigned count, so at most 1 << 30 bytes go per call;
  // callers must accept a shorter result.
  return _read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
IoSize WriteFd(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
#else
using IoSize = ssize_t;
IoSize ReadFd(int fd, char* data, std::size_t size) { return read(fd, data, size); }
IoSize WriteFd(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
#endif

class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  std::ptrdiff_t ReadSome(char* data, std::size_t size) override {
    for (;;) {
      // A result of 0 is the end of input and passes through as is.
      const IoSize n = ReadFd(fd_, data, size);
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      error_ = std::strerror(errno);
      return -1;
    }
  }
  std::string Error() const override { return error_; }

 private:
  int fd_;
  std::string error_;
};

class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  bool WriteAll(std::string_view data) override {
    while (!data.empty()) {
      const IoSize n = WriteFd(fd_, data.data(), data.size());
      if (n < 0 && errno == EINTR) continue;
      // A write that stores nothing would loop forever, so it fails with its own message.
      if (n <= 0) {
        error_ = n < 0 ? std::strerror(errno) : "nothing written";
        return false;
      }
      // A partial write leaves the rest for the next call.
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  std::string Error() const override { return error_; }

 private:
  int fd_;
  std::string error_;
};

}  // namespace

int RunOnStandardStreams(std::span<const std::string_view> args) {
  FdSource in(0);
  FdSink out(1);
  FdSink err(2);
  Streams io{in, out, err};
  try {
    return Run(io, args);
  } catch (const std::bad_alloc&) {
    Report(io, "out of memory");
  } catch (const std::exception& error) {
    Report(io, std::string("unexpected failure: ") + error.what());
  }
  return kExitIo;
}

}  // namespace kiven3::cli
