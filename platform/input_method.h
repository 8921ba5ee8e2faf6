// Switching the input method as a text box takes the focus.
#pragma once

class QWidget;

namespace kiven3::platform {

enum class InputMode {
  JapaneseHiragana,  // the input method on, composing full-width hiragana
  Off,               // the input method off: plain Latin input
};

// Makes the widget switch the input method to the mode whenever it receives
// the focus. A composition left open in a JapaneseHiragana widget when the
// focus moves on is committed into that widget, wherever the input method
// sends it.
void SetInputModeOnFocus(QWidget* widget, InputMode mode);

}  // namespace kiven3::platform
