// The D-Bus backends of the input method, for the platforms other than
// Windows: each follows the latest focus change and drops the replies to an
// older one.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>

#include "platform/input_method.h"

namespace kiven3::platform {

// The latest focus change: each one is a new request.
struct ModeRequest {
  QPointer<QWidget> widget;
  InputMode mode = InputMode::JapaneseHiragana;
  int id = 0;
  // fcitx5 has been given a second focus-in for this widget.
  bool refocused = false;

  bool Current(int request) const { return request == id; }
};

// Sends the call without waiting; the reply goes to the handler, a failure
// (an error, no reply) to the fallback. The wait ends with `owner`.
template <typename Handler, typename Fallback>
void CallAsync(QObject* owner, const QDBusConnection& bus, QDBusMessage message, Handler handler,
               Fallback fallback) {
  // Never let the call start a framework that is not running.
  message.setAutoStartService(false);
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), owner);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                   [watcher, handler, fallback](QDBusPendingCallWatcher*) {
                     watcher->deleteLater();
                     if (watcher->isError()) {
                       fallback();
                     } else {
                       handler(watcher->reply());
                     }
                   });
}
template <typename Handler>
void CallAsync(QObject* owner, const QDBusConnection& bus, QDBusMessage message, Handler handler) {
  CallAsync(owner, bus, std::move(message), handler, [] {});
}

// mozc on IBus: its input mode menu set for Qt's own input context, through
// the connection of Qt's IBus plugin (input_method_ibus.cpp).
class IBusBackend : public QObject {
 public:
  explicit IBusBackend(const ModeRequest& latest) : latest_(latest) {}
  void Apply(const QDBusConnection& ibus, int request);

 private:
  template <typename... Args>
  void Call(Args&&... args) {
    CallAsync(this, std::forward<Args>(args)...);
  }
  void FindContext(const QDBusConnection& ibus, int request);
  QDBusMessage ModeCall(const QString& context) const;

  const ModeRequest& latest_;
  QString context_;  // Qt's, once the daemon has taken a call on it
};

// fcitx5, through its controller on the session bus, and mozc's Hiragana key
// on Qt's own input context (input_method_fcitx5.cpp).
class Fcitx5Backend : public QObject {
 public:
  explicit Fcitx5Backend(ModeRequest& latest);
  void Apply(int request);

 private:
  static constexpr int kFocusPolls = 40;
  static constexpr int kFocusPollMs = 25;

  template <typename... Args>
  void Call(Args&&... args) {
    CallAsync(this, std::forward<Args>(args)...);
  }
  void AwaitFocus(int request, int polls_left);
  void SendHiraganaKey(int request);
  void FindContexts(const QDBusConnection& fcitx, int request);
  static QDBusMessage HiraganaKey(const QString& context, bool release);
  bool OursFocused(const QString& listing) const;
  static QDBusMessage ControllerCall(const QString& method);

  static inline const QString kService = QStringLiteral("org.fcitx.Fcitx5");
  static inline const QString kContexts = QStringLiteral("/org/freedesktop/portal/inputcontext");

  ModeRequest& latest_;
  const QString program_;
  QStringList contexts_;  // Qt's, once fcitx5 has taken the key on them
};

}  // namespace kiven3::platform
