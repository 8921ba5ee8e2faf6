#include "platform/cp932.h"

namespace kiven3::platform {

std::string ToCodePage932(std::u16string_view) { return {}; }
std::uint16_t CodePage932Code(char16_t) { return 0x3F; }

}  // namespace kiven3::platform
