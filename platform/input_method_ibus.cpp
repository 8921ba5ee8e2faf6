// The IBus backend: mozc's input mode for Qt's own input context. Qt's IBus
// plugin keeps its connection as "QIBusProxy"; calls made through it are
// taken by the daemon as ours and applied to our focused context only (it
// refuses them for another program's). Nothing else moves: no engine
// switch, no context of our own, no focus change that the panel would see.
// mozc keeps one mode for all programs, so the next one starts in ours.

#include <QDBusObjectPath>

#include "platform/input_method_dbus.h"

namespace kiven3::platform {
// Qt's plugin keeps its context as long as its connection, so once known
// the mode goes out at once, right behind the plugin's focus-in on the same
// connection, and so ahead of the keys typed next.
void IBusBackend::Apply(const QDBusConnection& ibus, int request) {
  if (context_.isEmpty()) {
    FindContext(ibus, request);
    return;
  }
  Call(
      ibus, ModeCall(context_), [](const QDBusMessage&) {},
      [this, ibus, request] {
        context_.clear();
        if (latest_.Current(request)) FindContext(ibus, request);
      });
}

// The daemon serves a context only to the connection that made it, so
// when the focused context is another program's the call is refused and
// nothing changes.
void IBusBackend::FindContext(const QDBusConnection& ibus, int request) {
  const QString service = QStringLiteral("org.freedesktop.IBus");
  Call(ibus,
       QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/IBus"), service,
                                      QStringLiteral("CurrentInputContext")),
       [this, ibus, request](const QDBusMessage& reply) {
         if (!latest_.Current(request) || reply.arguments().isEmpty()) return;
         const QString context = qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
         if (context.isEmpty()) return;
         Call(ibus, ModeCall(context),
              [this, context](const QDBusMessage&) { context_ = context; });
       });
}

// mozc's input mode menu: hiragana, or direct input.
QDBusMessage IBusBackend::ModeCall(const QString& context) const {
  QDBusMessage activate = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.IBus"), context,
      QStringLiteral("org.freedesktop.IBus.InputContext"), QStringLiteral("PropertyActivate"));
  activate << (latest_.mode == InputMode::JapaneseHiragana ? QStringLiteral("InputMode.Hiragana")
                                                           : QStringLiteral("InputMode.Direct"))
           << 1u;  // checked
  return activate;
}

}  // namespace kiven3::platform
