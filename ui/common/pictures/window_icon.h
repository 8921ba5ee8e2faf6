// The program's icon as a drawing, so that every size comes from one design:
// the window icon in the program and the desktop theme's icons at install.
#pragma once

#include <QImage>

namespace kiven3::ui {

// A globe behind a magnifying glass, drawn at size x size pixels with
// antialiasing, in full colour with an alpha channel.
QImage DrawWindowIcon(int size);

// The same drawing reduced to at most 256 colours with a one-bit mask, the
// form the program's 32x32 window icon takes.
QImage DrawWindowIcon256(int size);

}  // namespace kiven3::ui
