// Where kiven3 keeps the files its user writes: the engines file.
#pragma once

#include <filesystem>

namespace kiven3::platform {

// $XDG_CONFIG_HOME/kiven3 (an unset, empty or relative value counts as
// ~/.config), or %APPDATA%\kiven3 on Windows. Empty when neither the
// variable nor a home folder is known.
std::filesystem::path ConfigDir();

// The user's own search engines, ConfigDir()/engines.toml; empty with
// ConfigDir().
std::filesystem::path EnginesFile();

}  // namespace kiven3::platform
