#include "search/small_file.h"

#include <algorithm>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace kiven3 {

namespace {

SmallFile Refused(std::string why) {
  SmallFile result;
  result.outcome = SmallFile::Outcome::Refused;
  result.error = std::move(why);
  return result;
}

std::string TooLarge(std::size_t limit) {
  return limit % (1 << 20) == 0 ? "is larger than " + std::to_string(limit >> 20) + " MiB; not read"
                                : "is larger than " + std::to_string(limit) + " bytes; not read";
}

#ifdef _WIN32

// Closes the handle however the read ends.
struct Handle {
  HANDLE value;
  ~Handle() {
    if (value != INVALID_HANDLE_VALUE) CloseHandle(value);
  }
};

std::string SystemMessage(DWORD code) { return std::system_category().message(int(code)); }

#else

struct Descriptor {
  int value;
  ~Descriptor() {
    if (value >= 0) close(value);
  }
};

#endif

}  // namespace

SmallFile ReadSmallFile(const std::filesystem::path& file, std::size_t limit) {
  SmallFile result;
  if (file.empty()) return result;
  // One byte past the limit tells a file that is too large, also one that
  // grows while it is read. Room for the size the file has now, and more
  // only as it turns out to be needed.
  std::string text;
  std::size_t size = 0;
  const auto room_for_more = [&] {
    if (text.size() == size)
      text.resize(std::min(limit + 1, std::max<std::size_t>(4096, size * 2)));
  };
#ifdef _WIN32
  // Shared for every kind of access, so an editor saving the file at the
  // same time is not refused; opening a folder fails, which is told apart.
  Handle handle{CreateFileW(file.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (handle.value == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return result;
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (code == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return Refused("is not a file");
    }
    return Refused("cannot be read: " + SystemMessage(code));
  }
  // A named pipe or a device answers with another type, and a read of it
  // could wait.
  if (GetFileType(handle.value) != FILE_TYPE_DISK) return Refused("is not a file");
  LARGE_INTEGER length;
  if (GetFileSizeEx(handle.value, &length) && length.QuadPart > static_cast<LONGLONG>(limit)) {
    return Refused(TooLarge(limit));
  }
  text.resize(static_cast<std::size_t>(length.QuadPart) + 1);
  for (;;) {
    room_for_more();
    const DWORD want = static_cast<DWORD>(text.size() - size);
    DWORD got = 0;
    if (want == 0) break;
    if (!ReadFile(handle.value, text.data() + size, want, &got, nullptr)) {
      return Refused("cannot be read: " + SystemMessage(GetLastError()));
    }
    if (got == 0) break;
    size += got;
  }
#else
  Descriptor descriptor{open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (descriptor.value < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return result;
    return Refused(std::string("cannot be read: ") + std::strerror(errno));
  }
  struct stat info;
  if (fstat(descriptor.value, &info) != 0) {
    return Refused(std::string("cannot be read: ") + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) return Refused("is not a file");
  if (info.st_size > static_cast<off_t>(limit)) return Refused(TooLarge(limit));
  text.resize(static_cast<std::size_t>(info.st_size) + 1);
  for (;;) {
    room_for_more();
    if (size == text.size()) break;
    const ssize_t got = read(descriptor.value, text.data() + size, text.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Refused(std::string("cannot be read: ") + std::strerror(errno));
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
#endif
  if (size > limit) return Refused(TooLarge(limit));
  text.resize(size);
  result.outcome = SmallFile::Outcome::Read;
  result.text = std::move(text);
  return result;
}

}  // namespace kiven3
