#include "platform/launch_environment.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>

#ifdef _WIN32
#include "platform/windows_api.h"
#else
extern char** environ;
#endif

namespace kiven3::platform {

namespace {

struct Setting {
  std::string name;
  std::optional<std::string> before;  // none: it was not set
  std::string ours;
};

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::vector<Setting>& Settings() {
  static std::vector<Setting> settings;
  return settings;
}

void Set(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // The C run time's copy and the process's block both, as a child takes the latter.
  _putenv_s(name.c_str(), value ? value->c_str() : "");
  SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
#else
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
#endif
}

// The variable's value now, as a launched program would inherit it.
std::optional<std::string> Current(const char* name) {
#ifdef _WIN32
  // The process's block, which SetEnvironmentVariable changes and a child
  // inherits; the C run time's copy may lag behind it.
  const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::string value(size, '\0');
  value.resize(GetEnvironmentVariableA(name, value.data(), size));
  return value;
#else
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
#endif
}

}  // namespace

void SetForThisProgramOnly(const char* name, const char* value) {
  const std::lock_guard guard(Lock());
  Setting* setting = nullptr;
  for (Setting& known : Settings()) {
    if (known.name == name) setting = &known;
  }
  if (setting == nullptr) {
    Settings().push_back({name, Current(name), {}});
    setting = &Settings().back();
  }
  setting->ours = value;
  Set(setting->name, setting->ours);
}

#ifdef _WIN32

bool WithStartEnvironment(const std::function<bool()>& launch) {
  const std::lock_guard guard(Lock());
  for (const Setting& setting : Settings()) Set(setting.name, setting.before);
  const bool launched = launch();
  for (const Setting& setting : Settings()) Set(setting.name, setting.ours);
  return launched;
}

#else

std::vector<std::string> LaunchEnvironment() {
  const std::lock_guard guard(Lock());
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    bool ours = false;
    for (const Setting& setting : Settings()) {
      ours = ours || (text.size() > setting.name.size() && text.starts_with(setting.name) &&
                      text[setting.name.size()] == '=');
    }
    if (!ours) entries.emplace_back(text);
  }
  for (const Setting& setting : Settings()) {
    if (setting.before) entries.push_back(setting.name + "=" + *setting.before);
  }
  return entries;
}

#endif

}  // namespace kiven3::platform
