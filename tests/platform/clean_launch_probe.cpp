// Stands in for xdg-open in the clean-launch test: writes what it was given
// besides its argument (open files, signal dispositions and mask, session) to
// the file named by $KIVEN3_LAUNCH_PROBE, one fact per line.
#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <csignal>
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

  sigset_t blocked;
  sigprocmask(SIG_SETMASK, nullptr, &blocked);
  for (int s = 1; s < NSIG; ++s) {
    struct sigaction action = {};
    if (sigaction(s, nullptr, &action) == 0 && action.sa_handler != SIG_DFL)
      report += "not-default " + std::to_string(s) + "\n";
    if (sigismember(&blocked, s) == 1) report += "blocked " + std::to_string(s) + "\n";
  }

  const std::string partial = std::string(report_path) + ".part";
  std::ofstream(partial) << report;
  std::rename(partial.c_str(), report_path);  // the test never reads half a report
  return 0;
}
