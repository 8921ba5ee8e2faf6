// Where a text's glyphs are drawn, read off the drawing itself: the layout
// fits captions by it, and the caption tests check them by the same rule.
#pragma once

#include <QFont>
#include <QString>
#include <utility>

namespace kiven3::ui {

// The rows the glyphs of `text` darken by more than half, from the top of
// its line, drawn at the screen's pixel ratio: the font's own glyph boxes
// are not always where the glyphs are drawn. Less than half a pixel over
// the edge counts as inside.
std::pair<double, double> InkRows(const QFont& font, const QString& text, qreal ratio);

}  // namespace kiven3::ui
