// Stands in for xdg-open in the clean-launch test: writes what it was given
// besides its argument (open files, signal dispositions and mask, session) to
// the file named by $KIVEN3_LAUNCH_PROBE, one fact per line; ignored and
// blocked signals only when there are any.
#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* report_path = std::getenv("KIVEN3_LAUNCH_PROBE");
  if (report_path == nullptr) return 2;
  std::string report = "argument " + std::string(argc > 1 ? argv[1] : "") + "\n";
  report += std::string("session-leader ") + (getsid(0) == getpid() ? "yes" : "no") + "\n";

  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return 2;
  while (const dirent* entry = readdir(fds)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || std::stoi(name) == dirfd(fds)) continue;
    char target[PATH_MAX] = {};
    const ssize_t n = readlink(("/proc/self/fd/" + name).c_str(), target, sizeof target - 1);
    report += "fd " + name + " " +
              (n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "?") + "\n";
  }
  closedir(fds);

  // Ignored and blocked signals as the kernel sees them (handlers a run-time
  // library installs in this probe itself do not count). Signals 32 up to
  // SIGRTMIN are the C library's own: its posix_spawn leaves them ignored, and
  // a program using them installs its handlers itself.
  std::uint64_t own = 0;
  for (int s = 32; s < SIGRTMIN; ++s) own |= std::uint64_t{1} << (s - 1);
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    for (const std::string field : {"SigIgn:", "SigBlk:"}) {
      if (line.rfind(field, 0) != 0) continue;
      const std::uint64_t mask = std::stoull(line.substr(field.size()), nullptr, 16) & ~own;
      if (mask != 0) report += field + " " + std::to_string(mask) + "\n";
    }
  }

  const std::string partial = std::string(report_path) + ".part";
  std::ofstream(partial) << report;
  std::rename(partial.c_str(), report_path);  // the test never reads half a report
  return 0;
}
