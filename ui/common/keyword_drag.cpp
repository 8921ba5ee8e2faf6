/*
 * Stores each dragged label in a process-wide table keyed by a number, and the mime data carries
 * only "pid:number". Resolving checks the process id and then looks the number up, so a stale drag
 * or one from another process yields nullptr.
 */
#include "ui/common/keyword_drag.h"

#include <QCoreApplication>
#include <QHash>
#include <QMimeData>
#include <QPointer>
#include <QVariant>

namespace kiven3::ui {
namespace {

// Labels handed out in drags, by number. QPointer clears itself when a
// picker window closes and takes its labels with it.
QHash<quint64, QPointer<QObject>>& Sources() {
  static QHash<quint64, QPointer<QObject>> sources;
  return sources;
}

QByteArray ProcessTag() {
  return QByteArray::number(QCoreApplication::applicationPid());
}

}  // namespace

QMimeData* MakeKeywordMimeData(QObject* label) {
  auto& sources = Sources();
  // Closed labels are dropped first, and a label already listed reuses its number, so repeated
  // drags of one label keep the table from growing.
  sources.removeIf([](const auto& entry) { return entry.value().isNull(); });
  quint64 id = 0;
  for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
    if (it.value() == label) id = it.key();
  }
  if (id == 0) {
    // Numbers start at 1, since 0 marks that no entry was found.
    static quint64 next_id = 0;
    id = ++next_id;
    sources.insert(id, label);
  }
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kKeywordMimeType), ProcessTag() + ':' + QByteArray::number(id));
  return data;
}

QObject* ResolveKeywordSource(const QMimeData* data) {
  if (data == nullptr) return nullptr;
  const QByteArray payload = data->data(QString::fromLatin1(kKeywordMimeType));
  const int colon = payload.indexOf(':');
  if (colon < 0 || payload.left(colon) != ProcessTag()) return nullptr;
  bool ok = false;
  const quint64 id = payload.mid(colon + 1).toULongLong(&ok);
  if (!ok) return nullptr;
  return Sources().value(id).data();
}

QString SourceCaption(const QObject* source) {
  return source == nullptr ? QString() : source->property("text").toString();
}

}  // namespace kiven3::ui
