#include "ui/common/pictures.h"

// Placeholder pictures until the drawn ones land.
namespace kiven3::ui {

QCursor SmallHandCursor() { return QCursor(Qt::PointingHandCursor); }
QCursor LargeHandCursor() { return QCursor(Qt::PointingHandCursor); }
QIcon WindowIcon() { return QIcon(); }
QIcon DragIcon() { return QIcon(); }

}  // namespace kiven3::ui
