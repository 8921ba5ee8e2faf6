#include "platform/open_address.h"

namespace kiven3::platform {

void OpenAddress(std::u16string_view) {}

}  // namespace kiven3::platform
