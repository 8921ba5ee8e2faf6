// The IBus backend: mozc's input mode for Qt's own input context. Qt's IBus
// plugin keeps its connection as "QIBusProxy"; calls made through it are
// taken by the daemon as ours and applied to our focused context only (it
// refuses them for another program's). Nothing else moves: no engine
// switch, no context of our own, no focus change that the panel would see.
// mozc keeps one mode for all programs, so the next one starts in ours.

#include <QDBusObjectPath>

#include "platform/input_method_dbus.h"

namespace kiven3::platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.IBus");

}  // namespace

// The plugin's focus-in went out on the same connection just before, so the
// daemon has taken it when these calls arrive.
Switched IBusBackend::Apply(const QDBusConnection& ibus, InputMode mode) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (context_.isEmpty()) {
      const QDBusMessage current = CallAndWait(
          ibus, QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/IBus"),
                                               kService, QStringLiteral("CurrentInputContext")));
      if (TimedOut(current)) return Switched::NotAnswering;
      if (!Answered(current) || current.arguments().isEmpty()) return Switched::Done;
      context_ = qvariant_cast<QDBusObjectPath>(current.arguments().first()).path();
      if (context_.isEmpty()) return Switched::Done;
    }
    // Hiragana first in either case: mozc 2.29 ignores its direct-input menu
    // item, while its on/off key from hiragana turns it off in every version.
    const QDBusMessage hiragana = CallAndWait(ibus, ModeCall(context_, QStringLiteral("Hiragana")));
    if (TimedOut(hiragana)) return Switched::NotAnswering;
    if (!Answered(hiragana)) {
      // Another program's context (refused), or ours has gone.
      context_.clear();
      continue;
    }
    if (mode == InputMode::Off) {
      constexpr uint kZenkakuHankaku = 0xff2a;
      for (const bool release : {false, true}) {
        if (TimedOut(CallAndWait(ibus, KeyCall(context_, kZenkakuHankaku, release))))
          return Switched::NotAnswering;
      }
    }
    return Switched::Done;
  }
  return Switched::Done;
}

// mozc's input mode menu item, checked.
QDBusMessage IBusBackend::ModeCall(const QString& context, const QString& mode) {
  QDBusMessage activate = QDBusMessage::createMethodCall(
      kService, context, QStringLiteral("org.freedesktop.IBus.InputContext"),
      QStringLiteral("PropertyActivate"));
  activate << QStringLiteral("InputMode.") + mode << 1u;
  return activate;
}

QDBusMessage IBusBackend::KeyCall(const QString& context, uint keysym, bool release) {
  constexpr uint kReleaseMask = 1u << 30;
  QDBusMessage key = QDBusMessage::createMethodCall(
      kService, context, QStringLiteral("org.freedesktop.IBus.InputContext"),
      QStringLiteral("ProcessKeyEvent"));
  key << keysym << 0u << (release ? kReleaseMask : 0u);
  return key;
}

}  // namespace kiven3::platform
