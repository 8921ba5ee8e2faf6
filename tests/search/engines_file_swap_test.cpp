// The engines file swapped for a FIFO at the worst moment: right after
// anything the reader does to look at the name (stat), or right before it
// opens it. This program's own stat and open stand in front of the C
// library's, so the swap happens at exactly that step, every run. The read
// runs in a child process, so a reader that waits for good cannot hold the
// test: it is ended and the test fails.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "search/user_engines.h"

namespace {

std::string armed_path;  // the name to swap; empty: nothing to do
std::string fifo_path;   // what is renamed over it

void SwapIn(const char* path) {
  if (armed_path.empty() || path == nullptr || armed_path != path) return;
  armed_path.clear();
  std::rename(fifo_path.c_str(), path);
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The C library's `name` ("open" or "open64"), once the swap is done.
int OpenAfterSwap(const char* name, const char* path, int flags, mode_t mode) {
  SwapIn(path);
  return Real<int (*)(const char*, int, ...)>(name)(path, flags, mode);
}

}  // namespace

extern "C" {

int stat(const char* path, struct stat* info) {
  static const auto real = Real<int (*)(const char*, struct stat*)>("stat");
  const int result = real(path, info);
  SwapIn(path);
  return result;
}

int open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  return OpenAfterSwap("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  return OpenAfterSwap("open64", path, flags, mode);
}

}  // extern "C"

namespace kiven3 {
namespace {

namespace fs = std::filesystem;

class EnginesFileSwapTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kiven3-swap-" + std::to_string(std::random_device{}()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "engines.toml";
    std::ofstream(file_) << "[[engine]]\nname = \"x\"\naddress = \"http://x.example.jp/"
                            "{query}\"\nencoding = \"utf-8\"\n";
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The errors' text from reading the file in a child process, or
  // "blocked" when it had not answered in ten seconds.
  std::string ReadInAChild(bool swap) {
    int pipe_ends[2];
    EXPECT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(pipe_ends[0]);
      if (swap) {
        fifo_path = (dir_ / "fifo").string();
        armed_path = file_.string();
      }
      std::string answer;
      for (const EngineFileError& error : ReadUserEngines(file_).errors) answer += error.message;
      if (write(pipe_ends[1], answer.data(), answer.size()) < 0) _exit(2);
      _exit(0);
    }
    close(pipe_ends[1]);
    pollfd ready{pipe_ends[0], POLLIN, 0};
    std::string answer = "blocked";
    if (poll(&ready, 1, 10'000) == 1) {
      answer.clear();
      char buffer[256];
      for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(got));
      }
    } else {
      kill(child, SIGKILL);
    }
    close(pipe_ends[0]);
    waitpid(child, nullptr, 0);
    return answer;
  }

  fs::path dir_;
  fs::path file_;
};

TEST_F(EnginesFileSwapTest, AFifoSwappedInIsRefusedAtOnce) {
  EXPECT_EQ(ReadInAChild(false), "");
  EXPECT_EQ(ReadInAChild(true), "is not a file");
  EXPECT_EQ(fs::status(file_).type(), fs::file_type::fifo);
}

// What else may stand at the name: each refused at once, none read.
TEST_F(EnginesFileSwapTest, NothingButAFileIsRead) {
  const struct {
    const char* name;
    fs::path target;
  } cases[] = {
      {"fifo", dir_ / "fifo"},
      {"folder", dir_},
      {"device", "/dev/zero"},
      {"terminal device", "/dev/tty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file_);
    fs::create_symlink(c.target, file_);
    const std::string answer = ReadInAChild(false);
    // A session without a terminal cannot open /dev/tty at all.
    if (c.target == "/dev/tty" && answer.starts_with("cannot be read")) continue;
    EXPECT_EQ(answer, "is not a file");
  }
}

}  // namespace
}  // namespace kiven3
