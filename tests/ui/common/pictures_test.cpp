// The pictures keep the sizes, colour depths and hot spots the controls and
// the drag rely on.
#include <QBitmap>
#include <QImage>
#include <QSet>
#include <QtTest>

#include "ui/common/pictures.h"
#include "ui/common/pictures/window_icon.h"

using namespace kiven3::ui;

namespace {

// Converts to ARGB32 first, so indexed, monochrome and other formats all yield plain QRgb values
// with alpha; the size of the set is the number of distinct colours.
QSet<QRgb> Colours(const QImage& image) {
  QSet<QRgb> colours;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) colours.insert(argb.pixel(x, y));
  }
  return colours;
}

// Reads a pixel of a converted cursor bitmap or mask as set when it is darker than mid grey, so
// the dark colour of the two counts as the one bit.
bool Set(const QImage& bits, int x, int y) { return qGray(bits.pixel(x, y)) < 128; }

}  // namespace

class PicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void HandCursors_data() {
    QTest::addColumn<QCursor>("cursor");
    QTest::addColumn<QPoint>("hot_spot");
    QTest::newRow("small hand") << SmallHandCursor() << QPoint(13, 9);
    QTest::newRow("large hand") << LargeHandCursor() << QPoint(6, 0);
  }

  // A monochrome 32x32 cursor whose hot spot is the fingertip: a black
  // outline pixel in the topmost drawn row of the picture.
  void HandCursors() {
    QFETCH(QCursor, cursor);
    QFETCH(QPoint, hot_spot);
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), hot_spot);
    const QImage bits = cursor.bitmap().toImage();
    const QImage mask = cursor.mask().toImage();
    QCOMPARE(bits.size(), QSize(32, 32));
    QCOMPARE(mask.size(), QSize(32, 32));

    // top stays -1 until the first row that holds a masked pixel; black and white count the masked
    // pixels by their colour in the bitmap.
    int top = -1, black = 0, white = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        if (!Set(mask, x, y)) {
          QVERIFY2(!Set(bits, x, y), "a set bit outside the mask would invert the screen");
          continue;
        }
        if (top < 0) top = y;
        ++(Set(bits, x, y) ? black : white);
      }
    }
    // The hot spot must lie in that topmost drawn row, inside the mask and drawn black, which is
    // the fingertip's outline.
    QCOMPARE(top, hot_spot.y());
    QVERIFY(Set(mask, hot_spot.x(), hot_spot.y()));
    QVERIFY(Set(bits, hot_spot.x(), hot_spot.y()));
    QVERIFY(black > 0);
    QVERIFY(white > black);  // a white hand in a black outline
  }

  void WindowIconIs32PixelsIn256Colours() {
    const QIcon icon = WindowIcon();
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    const QImage image = icon.pixmap(32, 32).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    // Once converted by Colours, the icon drawn at 32 pixels may hold at most 256 distinct
    // colours.
    QVERIFY(Colours(image).size() <= 256);
    QCOMPARE(qAlpha(image.pixel(0, 31)), 0);  // transparent round the picture
    QCOMPARE(qAlpha(image.pixel(16, 16)), 255);

    const QImage indexed = DrawWindowIcon256(32);
    QCOMPARE(indexed.format(), QImage::Format_Indexed8);
    QVERIFY(indexed.colorCount() <= 256);
    for (QRgb colour : Colours(indexed)) {
      QVERIFY2(qAlpha(colour) == 0 || qAlpha(colour) == 255, "the mask is one bit deep");
    }
  }

  // The program shows the compiled-in XPM; the drawing is its source.
  void WindowIconIsTheDrawing() {
    const QImage shown =
        WindowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    // Both images are converted to ARGB32, so the comparison turns on their pixels alone and not
    // on how each image is stored.
    const QImage drawn = DrawWindowIcon256(32).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(shown == drawn,
             "ui/common/pictures/window_icon_32.xpm is out of date: rewrite it with "
             "write_window_icon_xpm");
  }

  void WindowIconDrawsAtEveryThemeSize_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 256}) QTest::newRow(qPrintable(QString::number(size))) << size;
  }

  void WindowIconDrawsAtEveryThemeSize() {
    QFETCH(int, size);
    const QImage image = DrawWindowIcon(size);
    QCOMPARE(image.size(), QSize(size, size));
    // The top-right corner must be transparent and the point three eighths across and down must be
    // opaque; with integer division that point is (6, 6) at 16, (18, 18) at 48 and (96, 96) at
    // 256.
    QCOMPARE(qAlpha(image.pixel(size - 1, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size * 3 / 8, size * 3 / 8)), 255);  // the globe
  }

  // Two images, each in the standard 16-colour palette with a mask.
  void DragIconHasTwoSixteenColourImages() {
    static const QSet<QRgb> palette{
        0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
        0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
        0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
    };
    const QIcon icon = DragIcon();
    QList<QSize> sizes = icon.availableSizes();
    // The order of availableSizes is not relied on: sorting by width lets the list be compared
    // with 16 then 32.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sizes, (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    for (const QSize& size : sizes) {
      const QImage image = icon.pixmap(size).toImage();
      QCOMPARE(image.size(), size);
      bool transparent = false;
      for (QRgb colour : Colours(image)) {
        // Fully transparent pixels are the mask and are exempt from the palette check; each image
        // must have at least one of them.
        if (qAlpha(colour) == 0) {
          transparent = true;
          continue;
        }
        QVERIFY2(palette.contains(colour), qPrintable(QString::number(colour, 16)));
      }
      QVERIFY(transparent);
      QVERIFY(Colours(image).contains(0xFFFFFFFF));
      QVERIFY(Colours(image).contains(0xFF000000));
    }
  }

  void PicturesAreBuiltOnce() {
    // Equal cache keys on two calls show that both calls hand back the same picture instead of
    // drawing it again.
    QCOMPARE(WindowIcon().cacheKey(), WindowIcon().cacheKey());
    QCOMPARE(DragIcon().cacheKey(), DragIcon().cacheKey());
  }
};

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
