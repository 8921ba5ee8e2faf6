#include "platform/input_method_plugin.h"

#include "platform/launch_environment.h"

#ifndef _WIN32
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>
#include <QtGlobal>
#endif

namespace kiven3::platform {

#ifndef _WIN32
namespace {

struct Framework {
  const char* xmodifiers;  // what XMODIFIERS says when the session uses it
  const char* daemon;      // its process's name
  const char* module;      // Qt's name for its plugin
  const char* plugin;      // the plugin's file
};

constexpr Framework kFrameworks[] = {
    {"@im=ibus", "ibus-daemon", "ibus", "libibusplatforminputcontextplugin.so"},
    {"@im=fcitx", "fcitx5", "fcitx", "libfcitx5platforminputcontextplugin.so"},
};

bool PluginInstalled(const Framework& framework) {
  return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/platforminputcontexts/") +
                           QLatin1String(framework.plugin));
}

// Whether a process of the name serves this session: it runs as this user
// with this session bus (a user may have other sessions).
bool Running(const char* name) {
  const QByteArray uid = QByteArray::number(getuid());
  const QByteArray bus = "DBUS_SESSION_BUS_ADDRESS=" + qgetenv("DBUS_SESSION_BUS_ADDRESS");
  const QDir proc(QStringLiteral("/proc"));
  for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (!pid.front().isDigit()) continue;
    QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name) continue;
    QFile status(proc.filePath(pid + QStringLiteral("/status")));
    if (!status.open(QIODevice::ReadOnly)) continue;
    bool ours = false;
    for (const QByteArray& line : status.readAll().split('\n')) {
      // Uid: real effective saved filesystem
      if (line.startsWith("Uid:")) ours = line.mid(4).simplified().split(' ').value(0) == uid;
    }
    QFile environment(proc.filePath(pid + QStringLiteral("/environ")));
    if (ours && environment.open(QIODevice::ReadOnly) &&
        environment.readAll().split('\0').contains(bus))
      return true;
  }
  return false;
}

}  // namespace

void ChooseInputMethodPlugin() {
  if (!qEnvironmentVariableIsEmpty("QT_IM_MODULE") || !qEnvironmentVariableIsEmpty("QT_IM_MODULES"))
    return;
  // The session's choice for X programs names the framework; failing that,
  // the one running.
  const QByteArray xmodifiers = qgetenv("XMODIFIERS");
  for (const Framework& framework : kFrameworks) {
    if (xmodifiers == framework.xmodifiers && PluginInstalled(framework)) {
      SetForThisProgramOnly("QT_IM_MODULE", framework.module);
      return;
    }
  }
  for (const Framework& framework : kFrameworks) {
    if (PluginInstalled(framework) && Running(framework.daemon)) {
      SetForThisProgramOnly("QT_IM_MODULE", framework.module);
      return;
    }
  }
}
#else
void ChooseInputMethodPlugin() {}
#endif

}  // namespace kiven3::platform
