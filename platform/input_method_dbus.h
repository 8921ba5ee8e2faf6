// The D-Bus backends of the input method, for the platforms other than
// Windows. Each switch waits for its calls: the mode must be in effect before
// the next key is handled, and keys already typed stay queued meanwhile.
#pragma once

#include <QAbstractEventDispatcher>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "platform/input_method.h"

namespace kiven3::platform {

// How long one call may hold up a focus change. A framework that lets it run
// out is left alone for a while (input_method.cpp).
inline constexpr int kCallTimeoutMs = 250;

// Sends the call and waits for its reply, for at most kCallTimeoutMs. Never
// starts a framework that is not running.
inline QDBusMessage CallAndWait(const QDBusConnection& bus, QDBusMessage message) {
  message.setAutoStartService(false);
  return bus.call(message, QDBus::Block, kCallTimeoutMs);
}

inline bool Answered(const QDBusMessage& reply) {
  return reply.type() == QDBusMessage::ReplyMessage;
}

// Whether the framework failed to answer at all (as against refusing).
inline bool TimedOut(const QDBusMessage& reply) {
  return reply.type() == QDBusMessage::ErrorMessage &&
         reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply");
}

// Asks an object on the bus for its children.
QDBusMessage IntrospectCall(const QString& service, const QString& path);
// The paths of the numbered children (path/1, path/2...) that an answer to
// IntrospectCall lists.
QStringList NumberedChildren(const QDBusMessage& reply, const QString& path);

// Keeps the compositor's events unread while a switch is made, once a
// window of the program is active. Under Wayland Qt reads them on the main
// thread, through a queued call from its reading thread (which waits for
// it) and whenever the event loop wakes or is about to sleep, and hands the
// keys among them to its input method plugin at once: they would reach the
// framework ahead of the switch, in the old mode. The queued call is held
// back and made again when the hold ends. Qt's class is known by its name;
// where a Qt names it otherwise, nothing is held back.
class CompositorHold : public QObject {
 public:
  CompositorHold();
  ~CompositorHold() override;
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  void BlockDispatcher();

  const bool wayland_;
  const QPointer<QAbstractEventDispatcher> dispatcher_;
  bool blocking_ = false;
  bool dispatcher_was_blocked_ = false;
  QPointer<QObject> held_;
};

// Waits a while, then delivers what D-Bus brought meanwhile (replies to Qt's
// plugin among them) and nothing else: keys and clicks stay queued, before
// Qt's plugin has seen them, for after the switch.
void AwaitDBusReplies(int ms);

// Lets events run for a while, timers included, holding back the keys and
// clicks that reach the event loop. (Under Wayland the compositor's keys
// would be read, and handed to Qt's plugin, all the same: a CompositorHold
// keeps them unread.)
void RunEventsHoldingInput(int ms);

// Whether the focus change being switched for is still the latest.
using StillCurrent = std::function<bool()>;

// What a backend's switch came to.
enum class Switched {
  Done,          // in effect, or nothing to switch
  NotAnswering,  // the framework let a call time out
  NotOurs,       // the framework never showed our context focused: left alone
};

// mozc on IBus: its input mode set on mozc's engine, through the connection
// of Qt's IBus plugin, and put back as the user had it when the program
// loses the focus (input_method_ibus.cpp).
class IBusBackend : public QObject {
  Q_OBJECT

 public:
  explicit IBusBackend(QObject* parent);
  // The first switch since the program became active takes note of the
  // user's mode first.
  Switched Apply(const QDBusConnection& ibus, InputMode mode, bool first_since_active);
  // Puts back the mode the user had when the program became active.
  void Restore(const QDBusConnection& ibus);

 private slots:
  void ModeReported(const QDBusMessage& signal);

 private:
  static constexpr int kEngineWaitMs = 500;
  static constexpr int kEngineWaitPollMs = 5;

  void Listen();
  QString Reported() const;
  void AwaitReport();
  Switched AwaitEngine(const QDBusConnection& ibus);
  Switched FindEngine(const QDBusConnection& ibus);
  Switched SetMode(const QDBusConnection& ibus, const QString& mode);

  QString owner_;   // mozc's connection to the daemon, when mozc is in use
  QString engine_;  // mozc's engine object, once found
  // The mode each engine (by its connection) last reported
  // ("InputMode.Hiragana").
  QHash<QString, QString> reported_;
  QString users_;  // the mode when the program became active
  bool listening_ = false;
};

// fcitx5, through its controller on the session bus, and mozc's Hiragana key
// on Qt's own input context (input_method_fcitx5.cpp).
class Fcitx5Backend {
 public:
  Fcitx5Backend();
  Switched Apply(QWidget* widget, InputMode mode, const StillCurrent& still_current);

 private:
  static constexpr int kFocusWaitMs = 1000;
  static constexpr int kFocusPollMs = 10;

  Switched AwaitOurFocus(QWidget* widget, const StillCurrent& still_current);
  void SendHiraganaKey(const QDBusConnection& fcitx);
  static QDBusMessage HiraganaKey(const QString& context, bool release);
  bool OursFocused(const QString& listing) const;
  static QDBusMessage ControllerCall(const QString& method);

  static inline const QString kService = QStringLiteral("org.fcitx.Fcitx5");
  static inline const QString kContexts = QStringLiteral("/org/freedesktop/portal/inputcontext");

  // The names fcitx5 may list our contexts under: the executable's through
  // Qt's fcitx5 plugin, the desktop entry's through the compositor.
  const QStringList programs_;
  QStringList contexts_;         // Qt's, once fcitx5 has taken the key on them
  QStringList all_contexts_;     // every context fcitx5 had at the last look
  QPointer<QWidget> refocused_;  // the box given a second focus-in already
};

}  // namespace kiven3::platform
