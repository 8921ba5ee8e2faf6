// Choosing Qt's input method plugin before the application starts.
#pragma once

namespace kiven3::platform {

// Where the session names no input method plugin for Qt (QT_IM_MODULE
// unset), picks the one of the framework that serves the session (IBus or
// fcitx5), when Qt has it. Qt would otherwise fall back to a path on which
// the program cannot switch the input method per box: none at all under X,
// the compositor's text input under Wayland. Call before the application
// object exists; does nothing on Windows.
void ChooseInputMethodPlugin();

}  // namespace kiven3::platform
