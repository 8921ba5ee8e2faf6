// Switching the input method as a text box takes the focus.
#pragma once

class QWidget;

namespace kiven3::platform {

enum class InputMode {
  JapaneseHiragana,  // the input method on, full-width hiragana
  Off,               // the input method off: plain Latin input
};

// Makes the widget switch the input method to the mode whenever it receives
// the focus.
void SetInputModeOnFocus(QWidget* widget, InputMode mode);

}  // namespace kiven3::platform
