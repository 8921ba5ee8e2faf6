/*
 * Picks the address the Help menu opens. The address comes from a build-time setting, or from a
 * list of candidate help files that HelpPageCandidates derives from the program's folder and that
 * the no-argument HelpPageAddress passes in.
 */
#include "ui/main_window/help_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "kiven3_config.h"

namespace kiven3::ui {

QString HelpPageAddress(const QString& configured, const QStringList& candidates) {
  if (!configured.isEmpty()) return configured;
  for (const QString& candidate : candidates) {
    const QFileInfo file(candidate);
    if (file.isFile())
      return QUrl::fromLocalFile(file.canonicalFilePath()).toString(QUrl::FullyEncoded);
  }
  if (candidates.isEmpty()) return QString();
  // canonicalFilePath gives an empty string for a missing file, so the fallback only tidies the
  // path with cleanPath; an empty list yields an empty address instead.
  return QUrl::fromLocalFile(QDir::cleanPath(candidates.last())).toString(QUrl::FullyEncoded);
}

QStringList HelpPageCandidates(const QString& program_dir, const QString& installed_file) {
  const QString below_share =
      QStringLiteral("share/%1/%2")
          .arg(QString::fromUtf8(config::kHelpFolder), QString::fromUtf8(config::kHelpPage));
  const QDir dir(program_dir);
  // For program_dir "/opt/k/bin" this gives "/opt/k/share/<folder>/<page>" first, then
  // "/opt/k/bin/share/<folder>/<page>".
  return {QDir::cleanPath(dir.filePath(QStringLiteral("../") + below_share)),
          QDir::cleanPath(dir.filePath(below_share)), installed_file};
}

QString HelpPageAddress() {
  return HelpPageAddress(QString::fromUtf8(config::kHelpAddress),
                         HelpPageCandidates(QCoreApplication::applicationDirPath(),
                                            QString::fromUtf8(config::kHelpFile)));
}

}  // namespace kiven3::ui
