#include "platform/input_method.h"

namespace kiven3::platform {

void SetInputModeOnFocus(QWidget*, InputMode) {}

}  // namespace kiven3::platform
