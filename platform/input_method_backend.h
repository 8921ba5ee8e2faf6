// What lies behind SetInputModeOnFocus, shared by its files inside
// platform/: the focus routing (input_method.cpp) and one backend per input
// method framework (input_method_windows.cpp, input_method_ibus.cpp,
// input_method_fcitx5.cpp).
#pragma once

#include <QCoreApplication>
#include <QPointer>

#include "platform/input_method.h"

class QWidget;

namespace kiven3::platform {

// The one T of the running application. It is the application object's
// child, so it goes with it, and a later application gets a new one.
template <typename T>
T& OnePerApplication() {
  static QPointer<T> one;
  if (one.isNull()) one = new T(QCoreApplication::instance());
  return *one;
}

// Switches the input method serving the program to the mode, for the widget
// that has just taken the focus.
void SwitchInputMode(QWidget* widget, InputMode mode);

}  // namespace kiven3::platform
