// The Windows backend: the window's input context, through IMM.

#include <windows.h>
// imm.h needs the types of windows.h.
#include <imm.h>

#include <QWidget>

#include "platform/input_method_backend.h"

namespace kiven3::platform {

// Opens the window's input context in native full-width mode (hiragana), or
// closes it.
void SwitchInputMode(QWidget* widget, InputMode mode) {
  const HWND window = reinterpret_cast<HWND>(widget->window()->winId());
  const HIMC context = ImmGetContext(window);
  if (context == nullptr) return;
  if (mode == InputMode::JapaneseHiragana) {
    ImmSetOpenStatus(context, TRUE);
    DWORD conversion = 0;
    DWORD sentence = 0;
    ImmGetConversionStatus(context, &conversion, &sentence);
    ImmSetConversionStatus(context, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, sentence);
  } else {
    ImmSetOpenStatus(context, FALSE);
  }
  ImmReleaseContext(window, context);
}

}  // namespace kiven3::platform
