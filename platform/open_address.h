// Opening an address with the handler the desktop has registered for it.
#pragma once

#include <string_view>

namespace kiven3::platform {

// Hands the address, unchanged, to the desktop's "open" and returns at once.
// It never waits for the opened program and reports nothing, also when the
// launcher is missing or fails.
void OpenAddress(std::u16string_view address);

}  // namespace kiven3::platform
