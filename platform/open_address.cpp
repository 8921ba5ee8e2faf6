#include "platform/open_address.h"

#include <string>
#include <string_view>

namespace kiven3::platform {
namespace {

// A launcher takes an argument that starts with "-" for an option of its
// own (xdg-open's --help, say), whatever follows; no address starts so.
bool StartsLikeAnOption(std::u16string_view address) {
  return !address.empty() && address.front() == u'-';
}

bool RefuseOption(std::string* why) {
  if (why != nullptr) *why = "an address that begins with \"-\" would be taken for an option";
  return false;
}

}  // namespace
}  // namespace kiven3::platform

#ifdef _WIN32

#include "platform/windows_api.h"
// shellapi.h needs the types of windows.h first.
#include <shellapi.h>

#include <string>

#include "platform/launch_environment.h"

namespace kiven3::platform {

bool OpenAddress(std::u16string_view address, std::string* why) {
  // No program starts with a command line of 32,767 characters or more, so
  // the shell cannot hand such an address to a browser; asked anyway, it
  // can spend minutes on a few million characters before it fails.
  constexpr std::size_t kLongestCommandLine = 32'766;
  if (address.size() > kLongestCommandLine) {
    if (why != nullptr) *why = "the address is too long for Windows to hand to a program";
    return false;
  }
  if (StartsLikeAnOption(address)) return RefuseOption(why);
  // The wide call, so characters outside the ANSI code page arrive intact.
  const std::wstring file(address.begin(), address.end());
  INT_PTR result = 0;
  WithStartEnvironment([&] {
    result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(GetDesktopWindow(), L"open", file.c_str(), nullptr, L"", SW_SHOW));
    return result > 32;
  });
  if (result > 32) return true;
  if (why != nullptr) *why = "the shell could not open it (error " + std::to_string(result) + ")";
  return false;
}

}  // namespace kiven3::platform

#else  // POSIX: Linux and the BSDs run xdg-open, macOS runs open.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/launch_environment.h"
#include "text/utf8.h"

namespace kiven3::platform {

namespace {

#ifdef __APPLE__
constexpr char kLauncher[] = "open";
#else
constexpr char kLauncher[] = "xdg-open";
#endif

// UTF-8 of the address; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view address) {
  std::string out;
  out.reserve(address.size() * 3);
  for (std::size_t i = 0; i < address.size();) {
    const char32_t c = text::NextCodePoint(address, i);
    text::AppendUtf8(text::IsSurrogate(c) ? 0xFFFD : c, out);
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

bool Fail(std::string* why, std::string reason) {
  if (why != nullptr) *why = std::move(reason);
  return false;
}

// The spawn settings that leave the launched program nothing of ours: its own
// session (not the terminal's job control), default dispositions for every
// signal and an empty mask (not the signals we ignore or block), and only
// standard input, output and error, all on /dev/null (not our files, locks
// or pipes: a pipe held open by a browser would keep a reader of our output
// waiting).
class CleanLaunch {
 public:
  CleanLaunch() {
    ok_ = posix_spawnattr_init(&attributes_) == 0;
    if (!ok_) return;
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID;
#ifdef __APPLE__
    flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
    ok_ = posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
          posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
          posix_spawnattr_setflags(&attributes_, flags) == 0 &&
          posix_spawn_file_actions_init(&actions_) == 0;
    actions_made_ = ok_;
    ok_ =
        ok_ &&
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
        posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0) == 0
#ifndef __APPLE__
        && posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1) == 0
#endif
        ;
  }
  ~CleanLaunch() {
    if (actions_made_) posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  CleanLaunch(const CleanLaunch&) = delete;
  CleanLaunch& operator=(const CleanLaunch&) = delete;

  // Starts the program; false with the reason when it cannot be started.
  bool Spawn(const std::string& file, char* const argv[], pid_t& pid, std::string* why) {
    if (!ok_) return Fail(why, "cannot prepare the launch of " + file);
    std::vector<std::string> entries = LaunchEnvironment();
    std::vector<char*> environment;
    environment.reserve(entries.size() + 1);
    for (std::string& entry : entries) environment.push_back(entry.data());
    environment.push_back(nullptr);
    const int error =
        posix_spawn(&pid, file.c_str(), &actions_, &attributes_, argv, environment.data());
    if (error != 0) return Fail(why, "cannot start " + file + ": " + std::strerror(error));
    return true;
  }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
  bool actions_made_ = false;
};

// Collects the launched program's exit in the background, so it never stays
// a zombie and nobody waits for it. Where SIGCHLD is ignored the system has
// already done it, and waitpid just fails.
void ReapWhenItEnds(pid_t pid) {
  try {
    std::thread([pid] {
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the exit is collected by nobody until we end.
  }
}

}  // namespace

bool OpenAddress(std::u16string_view address, std::string* why) {
  if (StartsLikeAnOption(address)) return RefuseOption(why);
  const std::string launcher = FindOnPath(kLauncher);
  if (launcher.empty()) return Fail(why, std::string(kLauncher) + " was not found on PATH");

  // A C argument ends at the first NUL, as the address does on every platform.
  std::string argument = ToUtf8(address);
  argument.resize(argument.find('\0') == std::string::npos ? argument.size() : argument.find('\0'));
  std::string name = kLauncher;
  char* const argv[] = {name.data(), argument.data(), nullptr};

  CleanLaunch launch;
  pid_t pid = 0;
  if (!launch.Spawn(launcher, argv, pid, why)) return false;
  ReapWhenItEnds(pid);
  return true;
}

}  // namespace kiven3::platform

#endif
