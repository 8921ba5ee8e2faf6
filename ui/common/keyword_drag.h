// Keyword drags between the program's own windows. The drag carries a
// reference to the dragged label, not a copy of its text, so the drop target
// reads the caption the label holds at the moment of the drop.
#pragma once

#include <QByteArray>
#include <QString>

class QMimeData;
class QObject;

namespace kiven3::ui {

inline constexpr char kKeywordMimeType[] = "application/x-kiven3-keyword-label";

// Mime data that refers to the label; only this process can resolve it.
QMimeData* MakeKeywordMimeData(QObject* label);

// The label a keyword drag refers to, or nullptr when the data is not one of
// this process's keyword drags or the label is gone.
QObject* ResolveKeywordSource(const QMimeData* data);

// The caption of a drag source, read by the property name "text".
QString SourceCaption(const QObject* source);

}  // namespace kiven3::ui
