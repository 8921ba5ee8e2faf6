// The program's icon as a drawing, so that every size comes from one design:
// the window icon in the program and the desktop theme's icons at install.
#pragma once

#include <QByteArray>
#include <QImage>

namespace kiven3::ui {

// A globe behind a magnifying glass, drawn at size x size pixels with
// antialiasing, in full colour with an alpha channel.
QImage DrawWindowIcon(int size);

// The same drawing reduced to at most 256 colours with a one-bit mask, the
// form the program's 32x32 window icon takes.
QImage DrawWindowIcon256(int size);

// An indexed image as the text of an XPM source file declaring `name`, the
// transparent entry as "None". The program compiles its 32x32 icon in from
// this form (window_icon_32.xpm, written by write_window_icon_xpm) instead
// of drawing it at every start.
QByteArray IndexedImageToXpm(const QImage& indexed, const char* name);

}  // namespace kiven3::ui
