#include "platform/config_dir.h"

#include <cstdlib>

namespace kiven3::platform {

namespace {

constexpr const char* kFolder = "kiven3";

#ifdef _WIN32
// Wide, so a profile path outside the ANSI code page survives.
std::filesystem::path FromEnvironment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}
#else
std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}
#endif

}  // namespace

std::filesystem::path ConfigDir() {
#ifdef _WIN32
  const std::filesystem::path base = FromEnvironment(L"APPDATA");
  if (base.empty() || !base.is_absolute()) return {};
  return base / kFolder;
#else
  // The base directory rules: a relative value is to be ignored.
  std::filesystem::path base = FromEnvironment("XDG_CONFIG_HOME");
  if (base.empty() || !base.is_absolute()) {
    const std::filesystem::path home = FromEnvironment("HOME");
    if (home.empty() || !home.is_absolute()) return {};
    base = home / ".config";
  }
  return base / kFolder;
#endif
}

std::filesystem::path EnginesFile() {
  const std::filesystem::path dir = ConfigDir();
  return dir.empty() ? dir : dir / "engines.toml";
}

}  // namespace kiven3::platform
