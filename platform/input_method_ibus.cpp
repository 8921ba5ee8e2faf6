// The IBus backend: mozc's input mode for Qt's own input context. Qt's IBus
// plugin keeps its connection as "QIBusProxy"; calls made through it are
// taken by the daemon as ours and applied to our focused context only (it
// refuses them for another program's). Nothing else moves: no engine
// switch, no context of our own, no focus change that the panel would see.
// mozc keeps one mode for all programs, so the next one would start in ours:
// the user's is put back when the program loses the focus.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>

#include "platform/input_method_dbus.h"

namespace kiven3::platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.IBus");
const QString kContextInterface = QStringLiteral("org.freedesktop.IBus.InputContext");
const QString kModeMenu = QStringLiteral("InputMode");
const QString kDirect = QStringLiteral("InputMode.Direct");
const QString kHiragana = QStringLiteral("InputMode.Hiragana");
constexpr uint kChecked = 1;
// The capabilities Qt's plugin gives its context, and the one that sends
// mozc's reports of its mode to the context instead of the panel.
constexpr uint kPluginCapabilities = (1u << 0) | (1u << 3) | (1u << 5);
constexpr uint kPropertyCapability = 1u << 4;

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

}  // namespace

IBusBackend::IBusBackend(QObject* parent) : QObject(parent) { Listen(); }

// mozc reports its mode to the focused context: at each focus-in, and as it
// changes. Only our own contexts' reports reach our connection. Qt's plugin
// may connect later than the first focus, when the daemon starts late.
void IBusBackend::Listen() {
  if (listening_) return;
  QDBusConnection ibus(QStringLiteral("QIBusProxy"));
  if (!ibus.isConnected()) return;
  listening_ = true;
  for (const QString& name :
       {QStringLiteral("RegisterProperties"), QStringLiteral("UpdateProperty")})
    ibus.connect(QString(), QString(), kContextInterface, name, this,
                 SLOT(ModeReported(QDBusMessage)));
}

// mozc's reports come to our context now: the panel (the desktop's indicator)
// gets them all the same.
void IBusBackend::ModeReported(const QDBusMessage& signal) {
  if (signal.arguments().isEmpty()) return;
  QDBusMessage forward = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.IBus.Panel"), QStringLiteral("/org/freedesktop/IBus/Panel"),
      QStringLiteral("org.freedesktop.IBus.Panel"), signal.member());
  forward.setArguments(signal.arguments());
  forward.setAutoStartService(false);
  QDBusConnection(QStringLiteral("QIBusProxy")).call(forward, QDBus::NoBlock);
  const auto argument = qvariant_cast<QDBusArgument>(
      qvariant_cast<QDBusVariant>(signal.arguments().first()).variant());
  const QString mode = signal.member() == QLatin1String("RegisterProperties")
                           ? CheckedModeInList(argument)
                           : CheckedMode(argument);
  if (mode.isEmpty()) return;
  reported_ = mode;
  if (signal.member() == QLatin1String("RegisterProperties")) ++registrations_;
}

// The plugin's focus-in went out on the same connection just before, so the
// daemon has taken it when these calls arrive.
Switched IBusBackend::Apply(const QDBusConnection& ibus, InputMode mode, bool first_since_active) {
  Listen();
  if (context_.isEmpty()) {
    const Switched found = FindContext(ibus);
    if (found != Switched::Done || context_.isEmpty()) return found;
  }
  if (first_since_active) {
    AwaitRegistration();
    users_ = reported_;
  }
  const Switched switched = SetMode(ibus, mode == InputMode::Off ? kDirect : kHiragana);
  if (switched == Switched::Done && context_.isEmpty()) {
    // Ours had gone: find it again.
    const Switched found = FindContext(ibus);
    if (found != Switched::Done || context_.isEmpty()) return found;
    return SetMode(ibus, mode == InputMode::Off ? kDirect : kHiragana);
  }
  return switched;
}

// Qt's plugin tells the daemon nothing when the program loses the focus:
// the focus-out is ours to send, after the mode. mozc then reports its mode
// afresh at the next focus-in.
void IBusBackend::Restore(const QDBusConnection& ibus) {
  QCoreApplication::sendPostedEvents(this);
  const QString users = users_;
  users_.clear();
  if (context_.isEmpty()) return;
  if (!users.isEmpty() && users != reported_ && SetMode(ibus, users) != Switched::Done) return;
  if (!context_.isEmpty())
    CallAndWait(ibus, QDBusMessage::createMethodCall(kService, context_, kContextInterface,
                                                     QStringLiteral("FocusOut")));
  QCoreApplication::sendPostedEvents(this);
  registrations_seen_ = registrations_;
}

// mozc's engine reports its mode at a focus-in of its own, a moment after
// the daemon's. Keys wait for it: they are typed in the mode it reports.
void IBusBackend::AwaitRegistration() {
  const QDeadlineTimer deadline(kEngineWaitMs);
  for (;;) {
    QCoreApplication::sendPostedEvents(this);
    if (registrations_ != registrations_seen_ || deadline.hasExpired()) break;
    AwaitDBusReplies(kEngineWaitPollMs);
  }
  registrations_seen_ = registrations_;
}

Switched IBusBackend::FindContext(const QDBusConnection& ibus) {
  const QDBusMessage current = CallAndWait(
      ibus, QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/IBus"),
                                           kService, QStringLiteral("CurrentInputContext")));
  if (TimedOut(current)) return Switched::NotAnswering;
  if (!Answered(current) || current.arguments().isEmpty()) return Switched::Done;
  context_ = qvariant_cast<QDBusObjectPath>(current.arguments().first()).path();
  if (context_.isEmpty()) return Switched::Done;
  return HearModes(ibus);
}

// Asks for mozc's reports of its mode on our context, then has mozc report
// the mode it is in: it does at each focus-in.
Switched IBusBackend::HearModes(const QDBusConnection& ibus) {
  QDBusMessage capabilities = QDBusMessage::createMethodCall(kService, context_, kContextInterface,
                                                             QStringLiteral("SetCapabilities"));
  capabilities << (kPluginCapabilities | kPropertyCapability);
  for (QDBusMessage call : {capabilities,
                            QDBusMessage::createMethodCall(kService, context_, kContextInterface,
                                                           QStringLiteral("FocusOut")),
                            QDBusMessage::createMethodCall(kService, context_, kContextInterface,
                                                           QStringLiteral("FocusIn"))}) {
    const QDBusMessage reply = CallAndWait(ibus, call);
    if (TimedOut(reply)) return Switched::NotAnswering;
    if (!Answered(reply)) {
      // Another program's context: ours is not focused.
      context_.clear();
      return Switched::Done;
    }
  }
  return Switched::Done;
}

// mozc 2.29 ignores its direct-input menu item, while its on/off key from
// hiragana turns it off in every version: direct input is hiragana, then
// that key. The daemon refuses calls on a context that is not ours (or has
// gone): the context is forgotten then.
Switched IBusBackend::SetMode(const QDBusConnection& ibus, const QString& mode) {
  const Switched engine = AwaitEngine(ibus);
  if (engine != Switched::Done || context_.isEmpty()) return engine;
  const QDBusMessage set =
      CallAndWait(ibus, ModeCall(context_, mode == kDirect ? kHiragana : mode));
  if (TimedOut(set)) return Switched::NotAnswering;
  if (!Answered(set)) {
    context_.clear();
    return Switched::Done;
  }
  if (mode != kDirect) return Switched::Done;
  constexpr uint kZenkakuHankaku = 0xff2a;
  for (const bool release : {false, true}) {
    if (TimedOut(CallAndWait(ibus, KeyCall(context_, kZenkakuHankaku, release))))
      return Switched::NotAnswering;
  }
  return Switched::Done;
}

// The daemon gives a context that takes the focus its engine a moment later
// (a new one, when the program that had it last has gone); calls before that
// are lost. Until then the context's engine is a stand-in named "dummy".
Switched IBusBackend::AwaitEngine(const QDBusConnection& ibus) {
  const QDeadlineTimer deadline(kEngineWaitMs);
  for (;;) {
    const QDBusMessage engine =
        CallAndWait(ibus, QDBusMessage::createMethodCall(kService, context_, kContextInterface,
                                                         QStringLiteral("GetEngine")));
    if (TimedOut(engine)) return Switched::NotAnswering;
    if (!Answered(engine) || engine.arguments().isEmpty()) {
      // Not ours, or gone.
      context_.clear();
      return Switched::Done;
    }
    // IBusEngineDesc: (type name, attachments, engine name, ...).
    const auto description = qvariant_cast<QDBusArgument>(
        qvariant_cast<QDBusVariant>(engine.arguments().first()).variant());
    QString type_name, name;
    QVariantMap attachments;
    description.beginStructure();
    description >> type_name >> attachments >> name;
    description.endStructure();
    if (name != QLatin1String("dummy") || deadline.hasExpired()) return Switched::Done;
    AwaitDBusReplies(kEngineWaitPollMs);
  }
}

// A menu item of mozc's (InputMode.Hiragana), checked.
QDBusMessage IBusBackend::ModeCall(const QString& context, const QString& mode) {
  QDBusMessage activate = QDBusMessage::createMethodCall(kService, context, kContextInterface,
                                                         QStringLiteral("PropertyActivate"));
  activate << mode << kChecked;
  return activate;
}

QDBusMessage IBusBackend::KeyCall(const QString& context, uint keysym, bool release) {
  constexpr uint kReleaseMask = 1u << 30;
  QDBusMessage key = QDBusMessage::createMethodCall(kService, context, kContextInterface,
                                                    QStringLiteral("ProcessKeyEvent"));
  key << keysym << 0u << (release ? kReleaseMask : 0u);
  return key;
}

}  // namespace kiven3::platform
