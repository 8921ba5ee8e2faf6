#include "platform/edit_services.h"

namespace kiven3::platform {}  // namespace kiven3::platform
