// Where a caption's glyphs are drawn, read off the drawing itself, and where
// a frame's style puts its title: the layout fits captions by them, and the
// caption tests check them by the same rules.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <utility>

class QGroupBox;

namespace kiven3::ui {

// The rows the glyphs of `text` darken by more than half, from the top of
// its line, drawn at the screen's pixel ratio: the font's own glyph boxes
// are not always where the glyphs are drawn. Less than half a pixel over
// the edge counts as inside.
std::pair<double, double> InkRows(const QFont& font, const QString& text, qreal ratio);

// Where the frame's style puts its title, in the frame's coordinates.
QRect FrameTitleRect(const QGroupBox* frame);

}  // namespace kiven3::ui
