#include "ui/common/pictures.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPair>
#include <QScreen>

#include "ui/common/pictures/window_icon.h"

// The XPM sources, compiled in as constant arrays. The window icon's is
// written from its drawing (pictures/window_icon.cpp), so starting the
// program costs no drawing.
#include "ui/common/pictures/drag_icon_16.xpm"
#include "ui/common/pictures/drag_icon_32.xpm"
#include "ui/common/pictures/large_hand.xpm"
#include "ui/common/pictures/small_hand.xpm"
#include "ui/common/pictures/window_icon_32.xpm"

namespace kiven3::ui {
namespace {

// A two-colour XPM (black, white, transparent) as a true monochrome cursor:
// black pixels set in the bitmap, every drawn pixel set in the mask.
QCursor MonochromeCursor(const char* const xpm[], int hot_x, int hot_y) {
  const QImage art = QImage(xpm).convertToFormat(QImage::Format_ARGB32);
  QImage bits(art.size(), QImage::Format_Mono);
  QImage mask(art.size(), QImage::Format_Mono);
  // Index 1 is Qt::color1, the set bit.
  bits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  for (int y = 0; y < art.height(); ++y) {
    for (int x = 0; x < art.width(); ++x) {
      const QRgb pixel = art.pixel(x, y);
      const bool drawn = qAlpha(pixel) != 0;
      mask.setPixel(x, y, drawn ? 1 : 0);
      bits.setPixel(x, y, drawn && qGray(pixel) < 128 ? 1 : 0);
    }
  }
  return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), hot_x, hot_y);
}

// A hand cursor for a screen of the given density. The X and Wayland
// platforms draw a cursor at its own pixel size, so on dense screens the hand
// is blown up by the whole factor nearest the ratio, pixel by pixel, and
// stays sharp and monochrome. Qt's Wayland platform shows no cursor made of
// two bitmaps at all: there it is always a picture, at the surface's scale.
QCursor MakeHandCursor(const char* const xpm[], QPoint hot_spot, bool wayland, int factor) {
  if (factor == 1 && !wayland) return MonochromeCursor(xpm, hot_spot.x(), hot_spot.y());
  const QImage art(xpm);
  QPixmap picture = QPixmap::fromImage(
      art.scaled(art.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  if (wayland) {
    // The compositor takes the hot spot in the surface's logical pixels.
    picture.setDevicePixelRatio(factor);
    return QCursor(picture, hot_spot.x(), hot_spot.y());
  }
  // X takes the picture and its hot spot in screen pixels, as they are.
  return QCursor(picture, hot_spot.x() * factor, hot_spot.y() * factor);
}

QCursor HandCursor(const char* const xpm[], QPoint hot_spot, qreal ratio) {
  const QString platform = QGuiApplication::platformName();
  const bool wayland = platform.startsWith(QLatin1String("wayland"));
  const int factor = wayland || platform == QLatin1String("xcb") ? qMax(1, qRound(ratio)) : 1;
  // Every button with a hand asks: each picture is made once per factor.
  static QHash<QPair<const void*, int>, QCursor> made;
  const QPair<const void*, int> key(xpm, factor);
  auto found = made.constFind(key);
  if (found == made.cend())
    found = made.insert(key, MakeHandCursor(xpm, hot_spot, wayland, factor));
  return *found;
}

}  // namespace

QCursor SmallHandCursor(qreal ratio) { return HandCursor(small_hand_xpm, QPoint(13, 9), ratio); }

QCursor LargeHandCursor(qreal ratio) { return HandCursor(large_hand_xpm, QPoint(6, 0), ratio); }

QIcon WindowIcon() {
  static const QIcon icon = [] {
    QIcon built{QPixmap(window_icon_32_xpm)};
    // High-density screens get the picture drawn at their size, not the
    // 32-pixel one blown up and blurred.
    for (const QScreen* screen : QGuiApplication::screens()) {
      const int side = qRound(32 * screen->devicePixelRatio());
      if (!built.availableSizes().contains(QSize(side, side))) {
        built.addPixmap(QPixmap::fromImage(DrawWindowIcon256(side)));
      }
    }
    return built;
  }();
  return icon;
}

QIcon DragIcon() {
  static const QIcon icon = [] {
    QIcon built;
    built.addPixmap(QPixmap(drag_icon_32_xpm));
    built.addPixmap(QPixmap(drag_icon_16_xpm));
    return built;
  }();
  return icon;
}

QPixmap DragCursorPixmap(qreal ratio) {
  const QPixmap base(drag_icon_32_xpm);
  const int side = qRound(base.width() * ratio);
  QPixmap scaled = base.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  scaled.setDevicePixelRatio(ratio);
  return scaled;
}

}  // namespace kiven3::ui
