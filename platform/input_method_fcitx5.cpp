// The fcitx5 backend: Activate or Deactivate through fcitx5's controller on
// the session bus, once fcitx5 lists our input context as focused; after
// Activate, mozc's Hiragana key on Qt's own context, so mozc composes
// hiragana whatever mode the user left it in there.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include "platform/input_method_dbus.h"

namespace kiven3::platform {
Fcitx5Backend::Fcitx5Backend()
    : programs_{QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                QGuiApplication::desktopFileName()} {}

Switched Fcitx5Backend::Apply(QWidget* widget, InputMode mode, const StillCurrent& still_current) {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return Switched::Done;
  QDBusMessage has_owner = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  has_owner << kService;
  const QDBusMessage running = CallAndWait(bus, has_owner);
  if (!Answered(running) || running.arguments().isEmpty() || !running.arguments().first().toBool())
    return Switched::Done;

  const Switched focused = AwaitOurFocus(widget, still_current);
  if (focused != Switched::Done || !still_current()) return focused;
  const bool on = mode == InputMode::JapaneseHiragana;
  const QDBusMessage reply = CallAndWait(
      bus, ControllerCall(on ? QStringLiteral("Activate") : QStringLiteral("Deactivate")));
  if (TimedOut(reply)) return Switched::NotAnswering;
  if (on) SendHiraganaKey(QDBusConnection(QStringLiteral("fcitx")));
  return Switched::Done;
}

// Activate and Deactivate act on the input context fcitx5 last saw take the
// focus: wait until that is ours, or another program's would switch. Qt's
// plugin tells fcitx5 of the focus on its own connection, and for a window's
// first focus only once fcitx5 has made the window's context; a call on that
// connection comes after whatever the plugin sent before it.
Switched Fcitx5Backend::AwaitOurFocus(QWidget* box, const StillCurrent& still_current) {
  // Events run while it waits: the box may go.
  const QPointer<QWidget> widget = box;
  const QDBusConnection bus = QDBusConnection::sessionBus();
  const QDBusConnection fcitx(QStringLiteral("fcitx"));
  // Only Qt's fcitx5 plugin gives the context later: through any other
  // path (the compositor's text input) one look is all there is.
  const bool plugin = qEnvironmentVariable("QT_IM_MODULE").startsWith(QLatin1String("fcitx"));
  const QDeadlineTimer deadline(plugin ? kFocusWaitMs : 0);
  for (;;) {
    if (fcitx.isConnected()) {
      const QDBusMessage listing = CallAndWait(fcitx, IntrospectCall(kService, kContexts));
      if (TimedOut(listing)) return Switched::NotAnswering;
      if (Answered(listing) && !listing.arguments().isEmpty())
        all_contexts_ = NumberedChildren(listing, kContexts);
    }
    const QDBusMessage info = CallAndWait(bus, ControllerCall(QStringLiteral("DebugInfo")));
    if (TimedOut(info)) return Switched::NotAnswering;
    if (!Answered(info) || info.arguments().isEmpty()) return Switched::Done;
    if (OursFocused(info.arguments().first().toString())) return Switched::Done;
    if (!plugin) return Switched::Done;
    // Another program's context would be switched.
    if (deadline.hasExpired()) return Switched::NotOurs;
    if (refocused_ != widget && deadline.remainingTime() < kFocusWaitMs / 2 && widget != nullptr &&
        widget->hasFocus()) {
      // Now and then fcitx5 takes the frontend's first focus-in for a new
      // context without focusing it; a second one is taken. The focus-in
      // makes a new request, which waits afresh.
      refocused_ = widget;
      widget->clearFocus();
      widget->setFocus(Qt::OtherFocusReason);
      return Switched::Done;
    }
    RunEventsHoldingInput(kFocusPollMs);
    if (!still_current()) return Switched::Done;
  }
}

// mozc on fcitx5 keeps a mode for each input context, and Activate brings
// back the one ours had (katakana or alphanumeric, say). Its Hiragana key
// selects hiragana; it goes to Qt's own context through the connection of
// Qt's fcitx5 plugin, since fcitx5 takes a context's calls only from the
// connection that made it (it answers false for another program's context
// and passes nothing on), so sending it to every context finds ours.
// Consumed by mozc, it never reaches the box.
void Fcitx5Backend::SendHiraganaKey(const QDBusConnection& fcitx) {
  if (!fcitx.isConnected()) return;
  for (const QString& context : std::as_const(all_contexts_)) {
    if (!contexts_.isEmpty() && !contexts_.contains(context)) continue;
    const QDBusMessage taken = CallAndWait(fcitx, HiraganaKey(context, false));
    if (!Answered(taken) || taken.arguments().isEmpty() || !taken.arguments().first().toBool()) {
      contexts_.removeAll(context);
      continue;
    }
    if (!contexts_.contains(context)) contexts_ << context;
    CallAndWait(fcitx, HiraganaKey(context, true));
  }
  // Contexts that have gone (a window closed, or fcitx5 restarted).
  contexts_.removeIf([this](const QString& context) { return !all_contexts_.contains(context); });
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
  for (const QString& line : listing.split(QLatin1Char('\n'))) {
    const QString context = line.trimmed();
    if (!context.startsWith(QLatin1String("IC [")) || !context.endsWith(QLatin1String(" focus:1")))
      continue;
    for (const QString& program : programs_) {
      if (!program.isEmpty() &&
          context.contains(QStringLiteral(" program:") + program + QLatin1Char(' ')))
        return true;
    }
  }
  return false;
}

QDBusMessage Fcitx5Backend::ControllerCall(const QString& method) {
  return QDBusMessage::createMethodCall(kService, QStringLiteral("/controller"),
                                        QStringLiteral("org.fcitx.Fcitx.Controller1"), method);
}

}  // namespace kiven3::platform
