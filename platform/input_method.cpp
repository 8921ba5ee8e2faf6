// The focus routing of the input method: what happens as a box takes the
// focus, whichever backend then switches the framework.

#include "platform/input_method.h"

#include <QEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/input_method_backend.h"

#ifndef _WIN32
#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "platform/input_method_dbus.h"
#endif

// What each platform gets:
// - Windows: on every focus-in the window's input context is switched
//   through IMM: JapaneseHiragana opens it in native full-width mode
//   (hiragana); Off closes it, so typing is plain Latin until the user
//   opens it again.
// - Linux and the rest: the running framework is asked over D-Bus, never
//   started. The switch is made as soon as Qt's plugin has been told of the
//   focus, and waited for (a quarter second at most per call), so the keys
//   typed right after a click are handled in the new mode (under Wayland
//   they are left unread meanwhile):
//   - fcitx5, through its controller on the session bus: Activate or
//     Deactivate, once fcitx5 lists our input context as focused (for a
//     window's first focus, the plugin makes the context first: keys wait
//     meanwhile); after Activate, mozc's Hiragana key on Qt's own context,
//     through the connection of Qt's fcitx5 plugin, so mozc composes
//     hiragana whatever mode the user left it in there;
//   - IBus, through the connection of Qt's own IBus plugin: mozc's input
//     mode set to hiragana on mozc's engine itself, then for Off its on/off
//     key, and the user's mode put back when the program loses the focus;
//   Off also answers the input method that the widget takes no composition
//   (a line edit would say it does, whatever its attribute) and hints Latin,
//   URL input.
// - Everywhere: a commit that arrives in another widget after the focus has
//   left a composing JapaneseHiragana widget (IBus sends it late) is put
//   into the widget it was typed in.

namespace kiven3::platform {
namespace {

// Takes a composition's late commit back to the box it was typed in. When
// the focus leaves a composing box, Qt's IBus plugin commits the preedit
// into the box, and then the daemon commits it once more, late, into
// whatever has the focus by then; other frameworks may send only the late
// one.
class CommitKeeper : public QObject {
 public:
  void Keep(QWidget* box) { box->setProperty(kComposesProperty, true); }

  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::InputMethod) return false;
    const auto* input = static_cast<QInputMethodEvent*>(event);
    const QString commit = input->commitString();
    if (!commit.isEmpty() && receiver != composing_ && receiver != committed_box_) {
      if (!composing_.isNull()) {
        // The box never got its composition: it goes there, not here.
        QPointer<QWidget> box = composing_;
        Committed(box, commit);
        QInputMethodEvent into_box;
        into_box.setCommitString(commit);
        QCoreApplication::sendEvent(box, &into_box);
        return true;
      }
      if (!committed_box_.isNull() && commit == committed_text_) {
        // The box has it already.
        committed_box_.clear();
        return true;
      }
    }
    if (!receiver->property(kComposesProperty).toBool()) return false;
    if (!input->preeditString().isEmpty()) {
      composing_ = static_cast<QWidget*>(receiver);
      committed_box_.clear();
    } else if (composing_ == receiver) {
      if (!commit.isEmpty()) Committed(composing_, commit);
      composing_.clear();
    }
    return false;
  }

 private:
  static constexpr const char* kComposesProperty = "kiven3ComposesJapanese";

  friend CommitKeeper& OnePerApplication<CommitKeeper>();
  explicit CommitKeeper(QObject* application) : QObject(application) {
    application->installEventFilter(this);
  }

  void Committed(QWidget* box, const QString& text) {
    composing_.clear();
    committed_box_ = box;
    committed_text_ = text;
  }

  // The box showing a composition, until it is committed or dropped.
  QPointer<QWidget> composing_;
  // The box whose composition was committed last, and what it got, until
  // the next composition starts.
  QPointer<QWidget> committed_box_;
  QString committed_text_;
};

#ifndef _WIN32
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

class FocusSwitch : public QObject {
 public:
  FocusSwitch(QWidget* widget, InputMode mode) : QObject(widget), mode_(mode) {
    widget->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // A menu closing hands the focus back without the user having moved it.
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MenuBarFocusReason) {
      SwitchInputMode(static_cast<QWidget*>(watched), mode_);
    }
    return false;
  }

 private:
  InputMode mode_;
};

}  // namespace

void SetInputModeOnFocus(QWidget* widget, InputMode mode) {
  if (mode == InputMode::JapaneseHiragana) OnePerApplication<CommitKeeper>().Keep(widget);
  new FocusSwitch(widget, mode);
#ifndef _WIN32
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

#ifndef _WIN32
namespace {

// Sends the wanted mode to whichever framework serves the program, as soon as
// Qt has told its input method plugin of the new focus, and waits for it: the
// keys typed next are handled only after the switch.
class FrameworkSwitch : public QObject {
 public:
  void Request(QWidget* widget, InputMode mode) {
    pending_ = widget;
    mode_ = mode;
    ++request_;
    // Qt tells the plugin right after the focus-in, then signals the new
    // focus object; should that signal not come, the switch runs anyway.
    QTimer::singleShot(0, this, [this, request = request_] {
      if (request == request_) ApplyPending();
    });
  }

  ~FrameworkSwitch() override {
    if (connecting_ != nullptr) connecting_->wait();
  }

 private:
  friend FrameworkSwitch& OnePerApplication<FrameworkSwitch>();
  explicit FrameworkSwitch(QObject* parent) : QObject(parent) {
    connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, [this](QObject* object) {
      if (object != nullptr && object == pending_) ApplyPending();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
              if (state != Qt::ApplicationActive) LeaveAsTheUserHadIt();
            });
    ConnectSessionBus();
  }

  void ApplyPending() {
    // A switch that waits lets events run; a focus change meanwhile is
    // taken up when it ends.
    if (applying_ || pending_.isNull()) return;
    applying_ = true;
    while (!pending_.isNull()) {
      const int request = request_;
      const QPointer<QWidget> widget = pending_;
      pending_.clear();
      Apply(widget, mode_, [this, request] { return request == request_; });
    }
    applying_ = false;
  }

  void Apply(QWidget* widget, InputMode mode, const StillCurrent& still_current) {
    // A framework that let a call time out is not waited for again soon.
    if (!quiet_until_.hasExpired()) return;
    const CompositorHold hold;
    Switched switched = Switched::Done;
    const QDBusConnection ibus(QStringLiteral("QIBusProxy"));
    if (ibus.isConnected()) {
      switched = ibus_.Apply(ibus, mode, !switched_since_active_);
      switched_since_active_ = true;
    } else {
      // The first connection to the session bus is made off the event loop,
      // so it never holds up the first paint.
      if (connecting_ != nullptr && !connecting_->wait(QDeadlineTimer(kCallTimeoutMs))) return;
      switched = fcitx5_.Apply(widget, mode, still_current);
    }
    if (switched == Switched::NotAnswering) quiet_until_.setRemainingTime(kQuietMs);
  }

  // Another program gets the focus: a mode that all programs share goes back
  // to what it was when this one became active. (fcitx5 keeps a mode for
  // each program's context.)
  void LeaveAsTheUserHadIt() {
    if (!switched_since_active_) return;
    switched_since_active_ = false;
    const QDBusConnection ibus(QStringLiteral("QIBusProxy"));
    if (ibus.isConnected() && quiet_until_.hasExpired()) ibus_.Restore(ibus);
  }

  void ConnectSessionBus() {
    connecting_ = QThread::create([] { QDBusConnection::sessionBus(); });
    connect(connecting_, &QThread::finished, this, [this] {
      connecting_->deleteLater();
      connecting_ = nullptr;
    });
    connecting_->start();
  }

  static constexpr int kQuietMs = 10000;

  QPointer<QWidget> pending_;
  InputMode mode_ = InputMode::JapaneseHiragana;
  int request_ = 0;
  bool applying_ = false;
  QDeadlineTimer quiet_until_{0};
  bool switched_since_active_ = false;
  IBusBackend ibus_{this};
  Fcitx5Backend fcitx5_;
  QThread* connecting_ = nullptr;
};

}  // namespace

CompositorHold::CompositorHold()
    : wayland_(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))),
      dispatcher_(QAbstractEventDispatcher::instance()) {
  if (!wayland_) return;
  QCoreApplication::instance()->installEventFilter(this);
  if (QGuiApplication::focusWindow() != nullptr) {
    BlockDispatcher();
  } else {
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
      if (window != nullptr) BlockDispatcher();
    });
  }
}

// The event loop also has the compositor's events read each time it wakes
// and before it sleeps (Qt calls the reading on those signals).
void CompositorHold::BlockDispatcher() {
  if (dispatcher_.isNull() || blocking_) return;
  blocking_ = true;
  dispatcher_was_blocked_ = dispatcher_->blockSignals(true);
}

CompositorHold::~CompositorHold() {
  if (!wayland_) return;
  QCoreApplication::instance()->removeEventFilter(this);
  if (blocking_ && !dispatcher_.isNull()) dispatcher_->blockSignals(dispatcher_was_blocked_);
  if (!held_.isNull()) QMetaObject::invokeMethod(held_, "flushRequests", Qt::QueuedConnection);
}

bool CompositorHold::eventFilter(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::MetaCall || (!held_.isNull() && receiver != held_)) return false;
  // A window that is not active yet gets no keys, and its activation is
  // among the events.
  if (QGuiApplication::focusWindow() == nullptr) return false;
  const QMetaObject* type = receiver->metaObject();
  if (qstrcmp(type->className(), "QtWaylandClient::QWaylandDisplay") != 0 ||
      type->indexOfMethod("flushRequests()") < 0)
    return false;
  held_ = receiver;
  return true;
}

QDBusMessage IntrospectCall(const QString& service, const QString& path) {
  return QDBusMessage::createMethodCall(service, path,
                                        QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                        QStringLiteral("Introspect"));
}

QStringList NumberedChildren(const QDBusMessage& reply, const QString& path) {
  QStringList children;
  if (!Answered(reply) || reply.arguments().isEmpty()) return children;
  static const QRegularExpression node(QStringLiteral("<node name=\"(\\d+)\""));
  auto nodes = node.globalMatch(reply.arguments().first().toString());
  while (nodes.hasNext()) children << path + QLatin1Char('/') + nodes.next().captured(1);
  return children;
}

void AwaitDBusReplies(int ms) {
  // No event loop: under Wayland it would read the compositor's keys and hand
  // them to the plugin, wherever a CompositorHold cannot keep them unread.
  QThread::msleep(ms);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void RunEventsHoldingInput(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void SwitchInputMode(QWidget* widget, InputMode mode) {
  OnePerApplication<FrameworkSwitch>().Request(widget, mode);
}
#endif

}  // namespace kiven3::platform
