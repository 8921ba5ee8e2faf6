// The program's pictures. Their editable sources live in pictures/: the
// cursors and the drag icon as XPM text, the window icon as a drawing that
// also makes the desktop theme's icons (its 32x32 form is compiled in as XPM
// written from the drawing). Each is built on first use, once a
// QGuiApplication exists, and kept for the rest of the run.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace kiven3::ui {

// Monochrome 32x32 hands with the index finger up; hot spots (13, 9) and (6, 0).
// On a screen of a higher device pixel ratio they are blown up to match it.
QCursor SmallHandCursor(qreal ratio = 1);
QCursor LargeHandCursor(qreal ratio = 1);

// The program's 32x32, 256-colour icon.
QIcon WindowIcon();

// The keyword drag icon: a white hand holding a card with lines of text,
// 32x32 and 16x16 in 16 colours.
QIcon DragIcon();

// The drag icon's 32x32 image for a screen of the given device pixel ratio:
// blown up pixel by pixel, never smoothed, so it stays sharp.
QPixmap DragCursorPixmap(qreal ratio);

}  // namespace kiven3::ui
