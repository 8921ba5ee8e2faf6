#include "platform/input_method.h"

#include <QEvent>
#include <QInputMethodQueryEvent>
#include <QObject>
#include <QWidget>

#ifdef _WIN32
#include <windows.h>
// imm.h needs the types of windows.h.
#include <imm.h>
#endif

// What each platform gets:
// - Windows: on every focus-in the window's input context is switched
//   through IMM: JapaneseHiragana opens it in native full-width mode
//   (hiragana); Off closes it, so typing is plain Latin until the user
//   opens it again.
// - Linux and the rest: input methods (IBus, Fcitx) offer no call that opens
//   them from a program, so the mode is expressed through what they honour:
//   JapaneseHiragana leaves composition enabled with no restricting hints;
//   Off answers the input method that the widget takes no composition (a
//   line edit would say it does, whatever its attribute) and hints Latin,
//   URL input.

namespace kiven3::platform {
namespace {

#ifdef _WIN32
class ImeSwitcher : public QObject {
 public:
  ImeSwitcher(QWidget* widget, InputMode mode) : QObject(widget), mode_(mode) {
    widget->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) Switch(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  void Switch(QWidget* widget) const {
    const HWND window = reinterpret_cast<HWND>(widget->window()->winId());
    const HIMC context = ImmGetContext(window);
    if (context == nullptr) return;
    if (mode_ == InputMode::JapaneseHiragana) {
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

  InputMode mode_;
};
#else
// Answers the input method's queries for the widget, with composition off.
class CompositionBlocker : public QObject {
 public:
  explicit CompositionBlocker(QWidget* widget) : QObject(widget) {
    widget->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::InputMethodQuery) return false;
    auto* query = static_cast<QInputMethodQueryEvent*>(event);
    const auto* widget = static_cast<QWidget*>(watched);
    for (int bit = 0; bit < 32; ++bit) {
      const auto property =
          static_cast<Qt::InputMethodQuery>(query->queries().toInt() & (1 << bit));
      if (property == 0) continue;
      query->setValue(property, property == Qt::ImEnabled ? QVariant(false)
                                                          : widget->inputMethodQuery(property));
    }
    query->accept();
    return true;
  }
};
#endif

}  // namespace

void SetInputModeOnFocus(QWidget* widget, InputMode mode) {
#ifdef _WIN32
  new ImeSwitcher(widget, mode);
#else
  if (mode == InputMode::Off) {
    new CompositionBlocker(widget);
    widget->setAttribute(Qt::WA_InputMethodEnabled, false);
    widget->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhUrlCharactersOnly |
                                Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
  } else {
    widget->setAttribute(Qt::WA_InputMethodEnabled, true);
    widget->setInputMethodHints(Qt::ImhNone);
  }
#endif
}

}  // namespace kiven3::platform
