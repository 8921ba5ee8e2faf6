// Opening an address with the handler the desktop has registered for it.
#pragma once

#include <string>
#include <string_view>

namespace kiven3::platform {

// Hands the address, unchanged, to the desktop's "open" and returns at once,
// never waiting for the opened program. The launched program gets only
// standard streams on /dev/null, default signal handling and a session of its
// own, and the environment this program was started with. Returns false,
// with the reason in `why` when given, when the launcher cannot be started
// or the address begins with "-" (a launcher would take it for an option);
// what the launcher then does is not followed.
bool OpenAddress(std::u16string_view address, std::string* why = nullptr);

}  // namespace kiven3::platform
