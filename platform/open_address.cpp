#include "platform/open_address.h"

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// shellapi.h needs the types of windows.h first.
#include <shellapi.h>

#include <string>

namespace kiven3::platform {

void OpenAddress(std::u16string_view address) {
  // The wide call, so characters outside the ANSI code page arrive intact.
  const std::wstring file(address.begin(), address.end());
  ShellExecuteW(GetDesktopWindow(), L"open", file.c_str(), nullptr, L"", SW_SHOW);
}

}  // namespace kiven3::platform

#else  // POSIX: Linux and the BSDs run xdg-open, macOS runs open.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kiven3::platform {

namespace {

#ifdef __APPLE__
constexpr char kLauncher[] = "open";
#else
constexpr char kLauncher[] = "xdg-open";
#endif

// UTF-8 of the address; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      } else {
        c = 0xFFFD;
      }
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The launcher's full path, searched the way execvp would (an empty entry is
// the current directory), or an empty string when there is none.
std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string_view dir =
        end > start ? std::string_view(dirs).substr(start, end - start) : std::string_view(".");
    std::string candidate;
    candidate.reserve(dir.size() + 1 + std::strlen(name));
    candidate.append(dir).append("/").append(name);
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

// Runs in the launched child between fork and exec: async-signal-safe calls only.
[[noreturn]] void ExecLauncher(const char* file, char* const argv[], int null_fd) {
  // The launched program owns nothing of ours: not the terminal's job control,
  // not our signal mask or ignored SIGCHLD, not our standard streams (a pipe
  // held open by a browser would keep a reader of our output waiting).
  setsid();
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &fallback, nullptr);
  if (null_fd >= 0) {
    // dup2 onto itself keeps close-on-exec, so a /dev/null that landed on a
    // standard stream (ours was closed) must lose the flag by hand.
    if (null_fd <= STDERR_FILENO) fcntl(null_fd, F_SETFD, 0);
    dup2(null_fd, STDIN_FILENO);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    if (null_fd > STDERR_FILENO) close(null_fd);
  }
  execve(file, argv, environ);
  _exit(127);
}

}  // namespace

void OpenAddress(std::u16string_view address) {
  const std::string launcher = FindOnPath(kLauncher);
  if (launcher.empty()) return;

  // A C argument ends at the first NUL, as the address does on every platform.
  std::string argument = ToUtf8(address);
  argument.resize(argument.find('\0') == std::string::npos ? argument.size() : argument.find('\0'));
  std::string name = kLauncher;
  char* const argv[] = {name.data(), argument.data(), nullptr};

  const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);

  // Double fork: the middle child only forks and exits, so the launched
  // program is adopted by init and never becomes our zombie, and the wait
  // below ends as soon as the middle child has gone.
  const pid_t middle = fork();
  if (middle == 0) {
    const pid_t launched = fork();
    if (launched == 0) ExecLauncher(launcher.c_str(), argv, null_fd);
    _exit(0);
  }
  if (middle > 0) {
    // ECHILD: SIGCHLD is ignored (the child reaped itself) or someone else reaped it.
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (null_fd >= 0) close(null_fd);
}

}  // namespace kiven3::platform

#endif
