// Stands in for xdg-open while measuring: the first thing it does is read the
// monotonic clock, so the record marks when the launcher process began.
// Appends "<nanoseconds> <argument>" to $KIVEN3_LAUNCH_LOG and exits.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[]) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* log = std::getenv("KIVEN3_LAUNCH_LOG");
  if (log == nullptr || *log == '\0') return 0;
  char line[4096];
  const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  int length = std::snprintf(line, sizeof line, "%lld %s\n", ns, argc > 1 ? argv[1] : "");
  if (length < 0) return 1;
  if (length >= static_cast<int>(sizeof line)) {
    length = sizeof line - 1;
    line[length - 1] = '\n';
  }
  // One write of the whole line, so the harness never reads half a record.
  const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return 1;
  const bool written = write(fd, line, static_cast<size_t>(length)) == length;
  close(fd);
  return written ? 0 : 1;
}
