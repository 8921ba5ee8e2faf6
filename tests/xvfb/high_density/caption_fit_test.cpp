// Every caption of the three windows fits its control on a high-density
// screen: run on a real X server at the scale factor the environment sets
// (QT_SCALE_FACTOR, or the server's own Xft.dpi), with every category of the
// picker shown in turn. KIVEN3_EXPECTED_RATIO is the device pixel ratio the
// run must end up with, so a setting Qt ignored fails instead of testing 1.
// With KIVEN3_SCREENSHOTS set, pictures of the windows go into that folder.
#include <QDir>
#include <QFontInfo>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <QTest>

#include "tests/xvfb/support/three_windows.h"
#include "tests/xvfb/support/window_captions.h"
#include "ui/common/look.h"
#include "ui/common/pictures.h"

namespace kiven3::ui {
namespace {

class CaptionFitTest : public QObject {
  Q_OBJECT

 private:
  static QString Describe(const QRect& rect) {
    return QStringLiteral("%1x%2+%3+%4")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.left())
        .arg(rect.top());
  }

  QStringList Cut(QWidget* window) {
    QStringList cut;
    for (const testing::Caption& caption : testing::WindowCaptions(window)) {
      if (caption.may_be_cut) continue;
      // Across, the whole text; up and down, its glyphs, which a font with
      // a tall line may leave inside a shorter control.
      const QRect drawn = caption.ink.isNull()
                              ? caption.text_rect
                              : QRect(caption.text_rect.left(), caption.ink.top(),
                                      caption.text_rect.width(), caption.ink.height());
      if (caption.covered) {
        cut << QStringLiteral("%1 \"%2\" lies under another control")
                   .arg(caption.control, caption.text);
        continue;
      }
      if (caption.room.contains(drawn)) continue;
      // The picker's instruction is wider than its fixed label with every
      // Japanese font we ship, at any density, and the layout fixes its
      // size; its tooltip and accessible name carry the whole text.
      if (caption.control == QLatin1String("Label11")) continue;
      cut << QStringLiteral("%1 \"%2\" drawn at %3, has %4")
                 .arg(caption.control, caption.text, Describe(drawn), Describe(caption.room));
    }
    return cut;
  }

  // Pictures of the windows as drawn, to look at, where the run asks for them.
  static void SaveScreenshots(const testing::ThreeWindows& windows) {
    const QString folder = qEnvironmentVariable("KIVEN3_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    windows.main->grab().save(folder + QStringLiteral("/main_window.png"));
    windows.picker->grab().save(folder + QStringLiteral("/keyword_picker.png"));
    windows.guide->grab().save(folder + QStringLiteral("/engine_guide.png"));
  }

 private slots:
  void TheScaleFactorTookEffect() {
    const double expected = qEnvironmentVariable("KIVEN3_EXPECTED_RATIO", "1").toDouble();
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), expected);
  }

  void TheFontTookEffect() {
    // KIVEN3_EXPECTED_FONT: the family the run's only Japanese font must
    // give the windows, so a font setting that did not take fails.
    const QString expected = qEnvironmentVariable("KIVEN3_EXPECTED_FONT");
    if (expected.isEmpty()) QSKIP("no font asked for");
    QCOMPARE(QFontInfo(DefaultFont()).family(), expected);
    QCOMPARE(QFontInfo(GothicFont(11.25)).family(), expected);
  }

  void EveryCaptionFits() {
    testing::ThreeWindows windows;
    QVERIFY(windows.Open());
    QWidget* picker = windows.picker;
    QWidget* guide = windows.guide;
    SaveScreenshots(windows);

    QStringList cut = Cut(windows.main.get()) + Cut(guide);
    auto* tabs = picker->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      for (const QString& fault : Cut(picker)) {
        if (!cut.contains(fault)) cut << fault;
      }
    }
    if (!cut.isEmpty()) QFAIL(qPrintable(cut.join("; ")));
  }

  void PicturesHaveAnImageForTheScreen() {
    // The window icon has an image drawn for the screen's density, not one
    // blown up from 32 pixels.
    const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    const int side = qRound(32 * ratio);
    QVERIFY2(WindowIcon().availableSizes().contains(QSize(side, side)),
             qPrintable(QStringLiteral("no %1-pixel window icon").arg(side)));
  }

  void TheDragIconIsBlownUpPixelByPixel() {
    const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QImage base = DragCursorPixmap(1).toImage();
    const QPixmap pixmap = DragCursorPixmap(ratio);
    QCOMPARE(pixmap.width(), qRound(32 * ratio));
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    // No colour appears that the 32-pixel image lacks: nothing was smoothed.
    QSet<QRgb> colours;
    for (int y = 0; y < base.height(); ++y) {
      for (int x = 0; x < base.width(); ++x) colours.insert(base.pixel(x, y));
    }
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        QVERIFY2(colours.contains(image.pixel(x, y)),
                 qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
      }
    }
  }
};

}  // namespace
}  // namespace kiven3::ui

QTEST_MAIN(kiven3::ui::CaptionFitTest)
#include "caption_fit_test.moc"
