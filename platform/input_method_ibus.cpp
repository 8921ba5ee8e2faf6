// The IBus backend: mozc's input mode, set on mozc's engine itself. IBus
// gives every program the one engine, and hands it from one program's input
// context to the next as the focus moves; GNOME's shell moves it too, at
// times away from the window that has the focus. A mode set through a
// context is lost when that context does not hold the engine at the moment,
// while one set on the engine holds wherever the engine goes: the keys typed
// next into a term box bring it to our context in that mode. The calls go
// through the connection of Qt's IBus plugin ("QIBusProxy"), and the daemon
// passes them on to mozc's engine process, whose reports of its mode reach
// whoever listens, the desktop's panel as before. Nothing else moves: no
// engine switch, no context of our own, no focus change. mozc keeps one mode
// for all programs, so the next one would start in ours: the user's is put
// back when the program loses the focus.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QDeadlineTimer>

#include "platform/input_method_dbus.h"

namespace kiven3::platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.IBus");
const QString kEngineInterface = QStringLiteral("org.freedesktop.IBus.Engine");
const QString kEngines = QStringLiteral("/org/freedesktop/IBus/Engine");
// mozc's engine process, by the name it takes on the daemon's bus.
const QString kMozc = QStringLiteral("com.google.IBus.Mozc");
const QString kModeMenu = QStringLiteral("InputMode");
const QString kDirect = QStringLiteral("InputMode.Direct");
const QString kHiragana = QStringLiteral("InputMode.Hiragana");
constexpr uint kChecked = 1;

QString CheckedModeInList(const QDBusArgument& list);

// The checked item of mozc's input mode menu, from an IBusProperty:
// (name, attachments, key, type, label, icon, tooltip, sensitive, visible,
// state, sub-properties, ...).
QString CheckedMode(const QDBusArgument& property) {
  QString type_name, key, icon;
  QVariantMap attachments;
  uint kind = 0, state = 0;
  QDBusVariant label, tooltip, sub_properties;
  bool sensitive = false, visible = false;
  property.beginStructure();
  property >> type_name >> attachments >> key >> kind >> label >> icon >> tooltip >> sensitive >>
      visible >> state >> sub_properties;
  property.endStructure();
  if (key == kModeMenu)
    return CheckedModeInList(qvariant_cast<QDBusArgument>(sub_properties.variant()));
  if (key.startsWith(kModeMenu + QLatin1Char('.')) && state == kChecked) return key;
  return {};
}

// The same from an IBusPropList: (name, attachments, [property...]).
QString CheckedModeInList(const QDBusArgument& list) {
  QString type_name, found;
  QVariantMap attachments;
  list.beginStructure();
  list >> type_name >> attachments;
  list.beginArray();
  while (!list.atEnd()) {
    QDBusVariant property;
    list >> property;
    const QString mode = CheckedMode(qvariant_cast<QDBusArgument>(property.variant()));
    if (!mode.isEmpty()) found = mode;
  }
  list.endArray();
  list.endStructure();
  return found;
}

// The first string of a reply, or nothing.
QString FirstString(const QDBusMessage& reply) {
  if (!Answered(reply) || reply.arguments().isEmpty()) return {};
  return reply.arguments().first().toString();
}

}  // namespace

IBusBackend::IBusBackend(QObject* parent) : QObject(parent) { Listen(); }

// mozc's engine reports its mode at each focus-in and as it changes. Qt's
// plugin may connect later than the first focus, when the daemon starts
// late.
void IBusBackend::Listen() {
  if (listening_) return;
  QDBusConnection ibus(QStringLiteral("QIBusProxy"));
  if (!ibus.isConnected()) return;
  listening_ = true;
  for (const QString& name :
       {QStringLiteral("RegisterProperties"), QStringLiteral("UpdateProperty")})
    ibus.connect(QString(), QString(), kEngineInterface, name, this,
                 SLOT(ModeReported(QDBusMessage)));
}

// Every engine's reports come here: each is kept by its sender, so mozc's
// are known once mozc's engine is.
void IBusBackend::ModeReported(const QDBusMessage& signal) {
  if (signal.arguments().isEmpty()) return;
  const auto argument = qvariant_cast<QDBusArgument>(
      qvariant_cast<QDBusVariant>(signal.arguments().first()).variant());
  const QString mode = signal.member() == QLatin1String("RegisterProperties")
                           ? CheckedModeInList(argument)
                           : CheckedMode(argument);
  if (!mode.isEmpty()) reported_[signal.service()] = mode;
}

QString IBusBackend::Reported() const { return reported_.value(owner_); }

Switched IBusBackend::Apply(const QDBusConnection& ibus, InputMode mode, bool first_since_active) {
  Listen();
  const QString wanted = mode == InputMode::Off ? kDirect : kHiragana;
  if (engine_.isEmpty() || first_since_active) {
    const Switched found = AwaitEngine(ibus);
    if (found != Switched::Done || engine_.isEmpty()) return found;
  }
  if (first_since_active) {
    AwaitReport();
    users_ = Reported();
  }
  const Switched switched = SetMode(ibus, wanted);
  if (switched != Switched::Done || !engine_.isEmpty()) return switched;
  // The engine had gone (the daemon makes a new one when the program that
  // held it last goes): find the new one.
  const Switched found = AwaitEngine(ibus);
  if (found != Switched::Done || engine_.isEmpty()) return found;
  return SetMode(ibus, wanted);
}

void IBusBackend::Restore(const QDBusConnection& ibus) {
  QCoreApplication::sendPostedEvents(this);
  const QString users = users_;
  users_.clear();
  if (engine_.isEmpty() || users.isEmpty() || users == Reported()) return;
  SetMode(ibus, users);
}

// mozc reports its mode at each focus-in of its engine, which the daemon
// makes as the program's window takes the focus: the program's first switch
// may come before the first report has.
void IBusBackend::AwaitReport() {
  const QDeadlineTimer deadline(kEngineWaitMs);
  for (;;) {
    QCoreApplication::sendPostedEvents(this);
    if (!Reported().isEmpty() || deadline.hasExpired()) return;
    AwaitDBusReplies(kEngineWaitPollMs);
  }
}

// mozc's engine, when it is the one the daemon uses: the daemon makes it a
// moment after a context takes the focus, and a new one when the program
// that held it last has gone.
Switched IBusBackend::AwaitEngine(const QDBusConnection& ibus) {
  const QDeadlineTimer deadline(kEngineWaitMs);
  for (;;) {
    const Switched found = FindEngine(ibus);
    if (found != Switched::Done || !engine_.isEmpty() || owner_.isEmpty() || deadline.hasExpired())
      return found;
    AwaitDBusReplies(kEngineWaitPollMs);
  }
}

// Sets owner_ when mozc is the engine in use, and engine_ to its engine's
// object when it has the one.
Switched IBusBackend::FindEngine(const QDBusConnection& ibus) {
  owner_.clear();
  engine_.clear();
  const QDBusMessage global = CallAndWait(
      ibus, QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/IBus"),
                                           kService, QStringLiteral("GetGlobalEngine")));
  if (TimedOut(global)) return Switched::NotAnswering;
  if (!Answered(global) || global.arguments().isEmpty()) return Switched::Done;
  // IBusEngineDesc: (type name, attachments, engine name, ...).
  const auto description = qvariant_cast<QDBusArgument>(
      qvariant_cast<QDBusVariant>(global.arguments().first()).variant());
  QString type_name, name;
  QVariantMap attachments;
  description.beginStructure();
  description >> type_name >> attachments >> name;
  description.endStructure();
  if (!name.startsWith(QLatin1String("mozc"))) return Switched::Done;

  QDBusMessage owner_call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
  owner_call << kMozc;
  const QDBusMessage owner = CallAndWait(ibus, owner_call);
  if (TimedOut(owner)) return Switched::NotAnswering;
  owner_ = FirstString(owner);
  if (owner_.isEmpty()) return Switched::Done;

  const QDBusMessage listing = CallAndWait(ibus, IntrospectCall(owner_, kEngines));
  if (TimedOut(listing)) return Switched::NotAnswering;
  const QStringList engines = NumberedChildren(listing, kEngines);
  // Several would mean an engine for each program (the daemon's shared
  // engine turned off): there is no telling ours.
  if (engines.size() == 1) engine_ = engines.first();
  return Switched::Done;
}

// mozc 2.29 ignores its direct-input menu item, while its on/off key from
// hiragana turns it off in every version: direct input is hiragana, then
// that key. An engine that has gone is forgotten.
Switched IBusBackend::SetMode(const QDBusConnection& ibus, const QString& mode) {
  QDBusMessage activate = QDBusMessage::createMethodCall(owner_, engine_, kEngineInterface,
                                                         QStringLiteral("PropertyActivate"));
  activate << (mode == kDirect ? kHiragana : mode) << kChecked;
  const QDBusMessage set = CallAndWait(ibus, activate);
  if (TimedOut(set)) return Switched::NotAnswering;
  if (!Answered(set)) {
    engine_.clear();
    return Switched::Done;
  }
  if (mode == kDirect) {
    constexpr uint kZenkakuHankaku = 0xff2a;
    constexpr uint kReleaseMask = 1u << 30;
    for (const uint state : {0u, kReleaseMask}) {
      QDBusMessage key = QDBusMessage::createMethodCall(owner_, engine_, kEngineInterface,
                                                        QStringLiteral("ProcessKeyEvent"));
      key << kZenkakuHankaku << 0u << state;
      if (TimedOut(CallAndWait(ibus, key))) return Switched::NotAnswering;
    }
  }
  // mozc reports the change before it answers.
  QCoreApplication::sendPostedEvents(this);
  return Switched::Done;
}

}  // namespace kiven3::platform
