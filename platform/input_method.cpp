#include "platform/input_method.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <utility>

#ifdef _WIN32
#include <windows.h>
// imm.h needs the types of windows.h.
#include <imm.h>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QTimer>
#endif

// What each platform gets:
// - Windows: on every focus-in the window's input context is switched
//   through IMM: JapaneseHiragana opens it in native full-width mode
//   (hiragana); Off closes it, so typing is plain Latin until the user
//   opens it again.
// - Linux and the rest: the running framework is asked over D-Bus, never
//   started, and never with a call that blocks the event loop:
//   - fcitx5, through its controller on the session bus: Activate or
//     Deactivate, once fcitx5 lists our input context as focused (its Qt
//     frontend reports focus changes later than we see them); after
//     Activate, mozc's Hiragana key on Qt's own context, through the
//     connection of Qt's fcitx5 plugin, so mozc composes hiragana whatever
//     mode the user left it in there;
//   - IBus, through the connection of Qt's own IBus plugin, so the daemon
//     takes the calls as ours and applies them to our focused context only
//     (it refuses them for another program's): mozc's input mode menu set to
//     hiragana or to direct input. Nothing else moves: no engine switch, no
//     context of our own, no focus change that the panel would see. mozc
//     keeps one mode for all programs, so the next one starts in ours.
//   Off also answers the input method that the widget takes no composition
//   (a line edit would say it does, whatever its attribute) and hints Latin,
//   URL input.
// - Everywhere: a commit that arrives in another widget after the focus has
//   left a composing JapaneseHiragana widget (IBus sends it late) is put
//   into the widget it was typed in.

namespace kiven3::platform {
namespace {

// The one T of the running application. It is the application object's
// child, so it goes with it, and a later application gets a new one.
template <typename T>
T& OnePerApplication() {
  static QPointer<T> one;
  if (one.isNull()) one = new T(QCoreApplication::instance());
  return *one;
}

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

#ifdef _WIN32
// Opens the window's input context in native full-width mode (hiragana), or
// closes it.
void SwitchInputMode(QWidget* widget, InputMode mode) {
  const HWND window = reinterpret_cast<HWND>(widget->window()->winId());
  const HIMC context = ImmGetContext(window);
  if (context == nullptr) return;
  if (mode == InputMode::JapaneseHiragana) {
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

// Sends the wanted mode to whichever framework serves the program. Each focus
// change starts a new request; replies to an older one are dropped.
class FrameworkSwitch : public QObject {
 public:
  void Request(QWidget* widget, InputMode mode) {
    if (widget != widget_) refocused_ = false;
    widget_ = widget;
    mode_ = mode;
    const int request = ++request_;
    // Runs after Qt has handed the new focus to its input method plugin.
    QTimer::singleShot(0, this, [this, request] { Apply(request); });
  }

  ~FrameworkSwitch() override {
    if (connecting_ != nullptr) connecting_->wait();
  }

 private:
  static constexpr int kFocusPolls = 40;
  static constexpr int kFocusPollMs = 25;

  friend FrameworkSwitch& OnePerApplication<FrameworkSwitch>();
  explicit FrameworkSwitch(QObject* parent)
      : QObject(parent), program_(QFileInfo(QCoreApplication::applicationFilePath()).fileName()) {}

  bool Current(int request) const { return request == request_; }

  void Apply(int request) {
    if (!Current(request)) return;
    QDBusConnection ibus(QStringLiteral("QIBusProxy"));
    if (ibus.isConnected()) {
      ApplyIBus(ibus, request);
      return;
    }
    if (!session_ready_) {
      ConnectSessionBus();
      return;
    }
    ApplyFcitx5(request);
  }

  // The first connection to the session bus is made off the event loop, so
  // it never holds up the first paint; the latest request runs when it is up.
  void ConnectSessionBus() {
    if (connecting_ != nullptr) return;
    connecting_ = QThread::create([] { QDBusConnection::sessionBus(); });
    connect(connecting_, &QThread::finished, this, [this] {
      connecting_->deleteLater();
      connecting_ = nullptr;
      session_ready_ = true;
      Apply(request_);
    });
    connecting_->start();
  }

  // Sends the call without waiting; the reply goes to the handler, a failure
  // (an error, no reply) to the fallback.
  template <typename Handler, typename Fallback>
  void Call(const QDBusConnection& bus, QDBusMessage message, Handler handler, Fallback fallback) {
    // Never let the call start a framework that is not running.
    message.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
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
  void Call(const QDBusConnection& bus, QDBusMessage message, Handler handler) {
    Call(bus, std::move(message), handler, [] {});
  }

  // Qt's plugin keeps its context as long as its connection, so once known
  // the mode goes out at once, right behind the plugin's focus-in on the same
  // connection, and so ahead of the keys typed next.
  void ApplyIBus(const QDBusConnection& ibus, int request) {
    if (ibus_context_.isEmpty()) {
      FindIBusContext(ibus, request);
      return;
    }
    Call(
        ibus, IBusModeCall(ibus_context_), [](const QDBusMessage&) {},
        [this, ibus, request] {
          ibus_context_.clear();
          if (Current(request)) FindIBusContext(ibus, request);
        });
  }

  // The daemon serves a context only to the connection that made it, so
  // when the focused context is another program's the call is refused and
  // nothing changes.
  void FindIBusContext(const QDBusConnection& ibus, int request) {
    const QString service = QStringLiteral("org.freedesktop.IBus");
    Call(ibus,
         QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/IBus"), service,
                                        QStringLiteral("CurrentInputContext")),
         [this, ibus, request](const QDBusMessage& reply) {
           if (!Current(request) || reply.arguments().isEmpty()) return;
           const QString context = qvariant_cast<QDBusObjectPath>(reply.arguments().first()).path();
           if (context.isEmpty()) return;
           Call(ibus, IBusModeCall(context),
                [this, context](const QDBusMessage&) { ibus_context_ = context; });
         });
  }

  // mozc's input mode menu: hiragana, or direct input.
  QDBusMessage IBusModeCall(const QString& context) const {
    QDBusMessage activate = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.IBus"), context,
        QStringLiteral("org.freedesktop.IBus.InputContext"), QStringLiteral("PropertyActivate"));
    activate << (mode_ == InputMode::JapaneseHiragana ? QStringLiteral("InputMode.Hiragana")
                                                      : QStringLiteral("InputMode.Direct"))
             << 1u;  // checked
    return activate;
  }

  void ApplyFcitx5(int request) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage has_owner = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    has_owner << kFcitx5Service;
    Call(bus, has_owner, [this, request](const QDBusMessage& reply) {
      if (!Current(request) || reply.arguments().isEmpty() || !reply.arguments().first().toBool())
        return;
      AwaitFcitx5Focus(request, kFocusPolls);
    });
  }

  // Activate and Deactivate act on the input context fcitx5 last saw take the
  // focus: wait until that is ours, or another program's would switch.
  void AwaitFcitx5Focus(int request, int polls_left) {
    Call(QDBusConnection::sessionBus(), ControllerCall(QStringLiteral("DebugInfo")),
         [this, request, polls_left](const QDBusMessage& reply) {
           if (!Current(request) || reply.arguments().isEmpty()) return;
           if (OursFocused(reply.arguments().first().toString())) {
             refocused_ = false;
             const bool on = mode_ == InputMode::JapaneseHiragana;
             Call(QDBusConnection::sessionBus(),
                  ControllerCall(on ? QStringLiteral("Activate") : QStringLiteral("Deactivate")),
                  [this, request, on](const QDBusMessage&) {
                    if (on && Current(request)) Fcitx5Hiragana(request);
                  });
           } else if (polls_left == kFocusPolls / 2 && !refocused_ && !widget_.isNull() &&
                      widget_->hasFocus()) {
             // Now and then fcitx5 takes the frontend's first focus-in for a
             // new context without focusing it; a second one is taken.
             refocused_ = true;
             widget_->clearFocus();
             widget_->setFocus(Qt::OtherFocusReason);
           } else if (polls_left > 1) {
             QTimer::singleShot(kFocusPollMs, this, [this, request, polls_left] {
               if (Current(request)) AwaitFcitx5Focus(request, polls_left - 1);
             });
           }
         });
  }

  // mozc on fcitx5 keeps a mode for each input context, and Activate brings
  // back the one ours had (katakana or alphanumeric, say). Its Hiragana key
  // selects hiragana; it goes to Qt's own context through the connection of
  // Qt's fcitx5 plugin, since fcitx5 takes a context's calls only from the
  // connection that made it. Consumed by mozc, it never reaches the box.
  void Fcitx5Hiragana(int request) {
    const QDBusConnection fcitx(QStringLiteral("fcitx"));
    if (!fcitx.isConnected()) return;
    if (fcitx5_contexts_.isEmpty()) {
      FindFcitx5Contexts(fcitx, request);
      return;
    }
    const auto look_again = [this, fcitx, request] {
      // The window's context has gone (or fcitx5 restarted and the path is
      // another program's now).
      if (fcitx5_contexts_.isEmpty()) return;
      fcitx5_contexts_.clear();
      if (Current(request)) FindFcitx5Contexts(fcitx, request);
    };
    for (const QString& context : std::as_const(fcitx5_contexts_)) {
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
  void FindFcitx5Contexts(const QDBusConnection& fcitx, int request) {
    Call(fcitx,
         QDBusMessage::createMethodCall(kFcitx5Service, kFcitx5Contexts,
                                        QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                        QStringLiteral("Introspect")),
         [this, fcitx, request](const QDBusMessage& reply) {
           if (!Current(request) || reply.arguments().isEmpty()) return;
           static const QRegularExpression node(QStringLiteral("<node name=\"(\\d+)\""));
           auto nodes = node.globalMatch(reply.arguments().first().toString());
           while (nodes.hasNext()) {
             const QString context = kFcitx5Contexts + QLatin1Char('/') + nodes.next().captured(1);
             Call(fcitx, HiraganaKey(context, false),
                  [this, fcitx, context](const QDBusMessage& taken) {
                    if (taken.arguments().isEmpty() || !taken.arguments().first().toBool()) return;
                    if (!fcitx5_contexts_.contains(context)) fcitx5_contexts_ << context;
                    Call(fcitx, HiraganaKey(context, true), [](const QDBusMessage&) {});
                  });
           }
         });
  }

  static QDBusMessage HiraganaKey(const QString& context, bool release) {
    constexpr uint kHiraganaKeysym = 0xff25;
    QDBusMessage key = QDBusMessage::createMethodCall(
        kFcitx5Service, context, QStringLiteral("org.fcitx.Fcitx.InputContext1"),
        QStringLiteral("ProcessKeyEvent"));
    key << kHiraganaKeysym << 0u << 0u << release << 0u;
    return key;
  }

  // Whether fcitx5's listing of input contexts, one a line, shows ours
  // focused:
  //   IC [uuid] program:NAME frontend:dbus cap:... focus:1
  // The address line takes no composition, but the context of the window
  // keeps the focus all the same.
  bool OursFocused(const QString& listing) const {
    const QString program = QStringLiteral(" program:") + program_ + QLatin1Char(' ');
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
      const QString context = line.trimmed();
      if (context.startsWith(QLatin1String("IC [")) && context.contains(program) &&
          context.endsWith(QLatin1String(" focus:1")))
        return true;
    }
    return false;
  }

  static QDBusMessage ControllerCall(const QString& method) {
    return QDBusMessage::createMethodCall(kFcitx5Service, QStringLiteral("/controller"),
                                          QStringLiteral("org.fcitx.Fcitx.Controller1"), method);
  }

  static inline const QString kFcitx5Service = QStringLiteral("org.fcitx.Fcitx5");
  static inline const QString kFcitx5Contexts =
      QStringLiteral("/org/freedesktop/portal/inputcontext");

  const QString program_;
  QString ibus_context_;         // Qt's, once the daemon has taken a call on it
  QStringList fcitx5_contexts_;  // Qt's, once fcitx5 has taken the key on them
  QPointer<QWidget> widget_;
  InputMode mode_ = InputMode::JapaneseHiragana;
  int request_ = 0;
  bool refocused_ = false;
  bool session_ready_ = false;
  QThread* connecting_ = nullptr;
};

void SwitchInputMode(QWidget* widget, InputMode mode) {
  OnePerApplication<FrameworkSwitch>().Request(widget, mode);
}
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

}  // namespace kiven3::platform
