// The fcitx5 backend: Activate or Deactivate through fcitx5's controller on
// the session bus, once fcitx5 lists our input context as focused (its Qt
// frontend reports focus changes later than we see them); after Activate,
// mozc's Hiragana key on Qt's own context, so mozc composes hiragana
// whatever mode the user left it in there.

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include "platform/input_method_dbus.h"

namespace kiven3::platform {

Fcitx5Backend::Fcitx5Backend(ModeRequest& latest)
    : latest_(latest), program_(QFileInfo(QCoreApplication::applicationFilePath()).fileName()) {}

void Fcitx5Backend::Apply(int request) {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage has_owner = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  has_owner << kService;
  Call(bus, has_owner, [this, request](const QDBusMessage& reply) {
    if (!latest_.Current(request) || reply.arguments().isEmpty() ||
        !reply.arguments().first().toBool())
      return;
    AwaitFocus(request, kFocusPolls);
  });
}

// Activate and Deactivate act on the input context fcitx5 last saw take the
// focus: wait until that is ours, or another program's would switch.
void Fcitx5Backend::AwaitFocus(int request, int polls_left) {
  Call(QDBusConnection::sessionBus(), ControllerCall(QStringLiteral("DebugInfo")),
       [this, request, polls_left](const QDBusMessage& reply) {
         if (!latest_.Current(request) || reply.arguments().isEmpty()) return;
         if (OursFocused(reply.arguments().first().toString())) {
           latest_.refocused = false;
           const bool on = latest_.mode == InputMode::JapaneseHiragana;
           Call(QDBusConnection::sessionBus(),
                ControllerCall(on ? QStringLiteral("Activate") : QStringLiteral("Deactivate")),
                [this, request, on](const QDBusMessage&) {
                  if (on && latest_.Current(request)) SendHiraganaKey(request);
                });
         } else if (polls_left == kFocusPolls / 2 && !latest_.refocused &&
                    !latest_.widget.isNull() && latest_.widget->hasFocus()) {
           // Now and then fcitx5 takes the frontend's first focus-in for a
           // new context without focusing it; a second one is taken.
           latest_.refocused = true;
           latest_.widget->clearFocus();
           latest_.widget->setFocus(Qt::OtherFocusReason);
         } else if (polls_left > 1) {
           QTimer::singleShot(kFocusPollMs, this, [this, request, polls_left] {
             if (latest_.Current(request)) AwaitFocus(request, polls_left - 1);
           });
         }
       });
}

// mozc on fcitx5 keeps a mode for each input context, and Activate brings
// back the one ours had (katakana or alphanumeric, say). Its Hiragana key
// selects hiragana; it goes to Qt's own context through the connection of
// Qt's fcitx5 plugin, since fcitx5 takes a context's calls only from the
// connection that made it. Consumed by mozc, it never reaches the box.
void Fcitx5Backend::SendHiraganaKey(int request) {
  const QDBusConnection fcitx(QStringLiteral("fcitx"));
  if (!fcitx.isConnected()) return;
  if (contexts_.isEmpty()) {
    FindContexts(fcitx, request);
    return;
  }
  const auto look_again = [this, fcitx, request] {
    // The window's context has gone (or fcitx5 restarted and the path is
    // another program's now).
    if (contexts_.isEmpty()) return;
    contexts_.clear();
    if (latest_.Current(request)) FindContexts(fcitx, request);
  };
  for (const QString& context : std::as_const(contexts_)) {
    Call(
        fcitx, HiraganaKey(context, false),
        [this, fcitx, context, look_again](const QDBusMessage& taken) {
          if (taken.arguments().isEmpty() || !taken.arguments().first().toBool()) {
            look_again();
            return;
          }
          Call(fcitx, HiraganaKey(context, true), [](const QDBusMessage&) {});
        },
        look_again);
  }
}

// fcitx5 refuses the key for another program's context (it answers false
// and passes nothing on), so sending it to every context finds ours.
void Fcitx5Backend::FindContexts(const QDBusConnection& fcitx, int request) {
  Call(fcitx,
       QDBusMessage::createMethodCall(kService, kContexts,
                                      QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                      QStringLiteral("Introspect")),
       [this, fcitx, request](const QDBusMessage& reply) {
         if (!latest_.Current(request) || reply.arguments().isEmpty()) return;
         static const QRegularExpression node(QStringLiteral("<node name=\"(\\d+)\""));
         auto nodes = node.globalMatch(reply.arguments().first().toString());
         while (nodes.hasNext()) {
           const QString context = kContexts + QLatin1Char('/') + nodes.next().captured(1);
           Call(fcitx, HiraganaKey(context, false),
                [this, fcitx, context](const QDBusMessage& taken) {
                  if (taken.arguments().isEmpty() || !taken.arguments().first().toBool()) return;
                  if (!contexts_.contains(context)) contexts_ << context;
                  Call(fcitx, HiraganaKey(context, true), [](const QDBusMessage&) {});
                });
         }
       });
}

QDBusMessage Fcitx5Backend::HiraganaKey(const QString& context, bool release) {
  constexpr uint kHiraganaKeysym = 0xff25;
  QDBusMessage key = QDBusMessage::createMethodCall(kService, context,
                                                    QStringLiteral("org.fcitx.Fcitx.InputContext1"),
                                                    QStringLiteral("ProcessKeyEvent"));
  key << kHiraganaKeysym << 0u << 0u << release << 0u;
  return key;
}

// Whether fcitx5's listing of input contexts, one a line, shows ours
// focused:
//   IC [uuid] program:NAME frontend:dbus cap:... focus:1
// The address line takes no composition, but the context of the window
// keeps the focus all the same.
bool Fcitx5Backend::OursFocused(const QString& listing) const {
  const QString program = QStringLiteral(" program:") + program_ + QLatin1Char(' ');
  for (const QString& line : listing.split(QLatin1Char('\n'))) {
    const QString context = line.trimmed();
    if (context.startsWith(QLatin1String("IC [")) && context.contains(program) &&
        context.endsWith(QLatin1String(" focus:1")))
      return true;
  }
  return false;
}

QDBusMessage Fcitx5Backend::ControllerCall(const QString& method) {
  return QDBusMessage::createMethodCall(kService, QStringLiteral("/controller"),
                                        QStringLiteral("org.fcitx.Fcitx.Controller1"), method);
}

}  // namespace kiven3::platform
