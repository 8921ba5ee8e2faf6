/*
 * Measures where text actually lands. InkRows paints the caption into a grayscale image and scans
 * for dark rows, and FrameTitleRect asks a group box's own style where its title goes.
 */
#include "ui/common/glyph_ink.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace kiven3::ui {

std::pair<double, double> InkRows(const QFont& font, const QString& text, qreal ratio) {
  const QFontMetrics metrics(font);
  // A whole number of pixels at the usual ratios (1.25, 1.5, 2).
  const int margin = (metrics.height() + 3) / 4 * 4;
  // The text starts a margin in from the left and top, with room below, so glyphs reaching past
  // their line still land in the image.
  const QSize size(metrics.horizontalAdvance(text) + 2 * margin, 3 * margin);
  QImage image(size * ratio, QImage::Format_Grayscale8);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(QPoint(margin, margin), size), Qt::AlignLeft | Qt::AlignTop, text);
  painter.end();
  int first = -1;
  int last = -1;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      if (row[x] < 128) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  if (first < 0) return {0, 0};
  // Rows go back to logical pixels from the line's top, with the bottom exclusive: margin 16 at
  // ratio 1.5 and dark rows 30 to 44 give 4 and 14.
  return {first / ratio - margin, (last + 1) / ratio - margin};
}

QRect FrameTitleRect(const QGroupBox* frame) {
  QStyleOptionGroupBox option;
  option.initFrom(frame);
  option.text = frame->title();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  return frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel,
                                        frame);
}

}  // namespace kiven3::ui
