// What the programs we start inherit: the environment we were started with,
// not what we set for ourselves (Qt's input method plugin, say), which
// would change how the browser behaves.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kiven3::platform {

// Sets the variable for this program's own use; the programs it starts get
// the value it had before (or none) instead.
void SetForThisProgramOnly(const char* name, const char* value);

#ifdef _WIN32
// Runs `launch`, a launch that can only inherit the environment, with each
// variable set through SetForThisProgramOnly put back as it was, then sets
// them again. Not for use while another thread reads the environment.
bool WithStartEnvironment(const std::function<bool()>& launch);
#else
// The current environment as "NAME=value" entries, each variable set
// through SetForThisProgramOnly as it was before.
std::vector<std::string> LaunchEnvironment();
#endif

}  // namespace kiven3::platform
