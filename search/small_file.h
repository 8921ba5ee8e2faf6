// Reading a small file that the user controls, such as the engines file,
// without ever waiting on it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace kiven3 {

struct SmallFile {
  enum class Outcome { Read, Missing, Refused };
  Outcome outcome = Outcome::Missing;
  std::string text;   // Read: the whole file
  std::string error;  // Refused: why, as "cannot be read: …", "is not a file", …
};

// Opens the file without waiting (a FIFO, a device or a socket put in its
// place cannot hold the caller), then checks what was opened, not the name:
// only a regular file of at most `limit` bytes is read. One that grows past
// the limit while it is read is refused too. A missing file, or a missing
// folder on its way, is Missing.
SmallFile ReadSmallFile(const std::filesystem::path& file, std::size_t limit);

}  // namespace kiven3
