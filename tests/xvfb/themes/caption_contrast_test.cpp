// Every caption of the three windows stays readable in the theme the test
// runs under: measured on a screenshot of the real windows taken from the X
// server, so the style's drawing and the font's antialiasing count. A caption
// passes when enough of its text pixels reach 4.5:1 (WCAG, normal text)
// against the background around them.
//
// KIVEN3_THEME_NAME names the theme in messages and file names;
// KIVEN3_HIGH_CONTRAST_PALETTE=1 sets a black and white palette of the kind
// high-contrast desktops use; KIVEN3_SCREENSHOT_DIR, when set, keeps the
// screenshots there.
#include <QDir>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <cmath>

#include "tests/xvfb/support/three_windows.h"
#include "tests/xvfb/support/window_captions.h"

namespace kiven3::ui {
namespace {

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(QRgb rgb) {
  return 0.2126 * Linear(qRed(rgb)) + 0.7152 * Linear(qGreen(rgb)) + 0.0722 * Linear(qBlue(rgb));
}

double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A stroke of a 12-pixel glyph drawn at full ink covers far more than this.
constexpr int kInkPixelsNeeded = 6;

struct Measure {
  QRgb background = 0;
  double best = 1.0;        // highest contrast of any pixel against the background
  int readable_pixels = 0;  // pixels at 4.5:1 or more
};

Measure MeasureText(const QImage& shot, const QRect& rect) {
  Measure measure;
  const QRect area = rect.intersected(shot.rect());
  QHash<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y) | 0xFF000000];
  }
  int most = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      measure.background = it.key();
    }
  }
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    const double contrast = Contrast(it.key(), measure.background);
    measure.best = std::max(measure.best, contrast);
    if (contrast >= 4.5) measure.readable_pixels += it.value();
  }
  return measure;
}

class CaptionContrastTest : public QObject {
  Q_OBJECT

 private:
  QString theme_ = qEnvironmentVariable("KIVEN3_THEME_NAME", QStringLiteral("theme"));

  QImage Shoot(QWidget* window, const QString& name) {
    QTest::qWait(300);  // let the X server draw what Qt sent
    const QImage shot = window->screen()
                            ->grabWindow(0, window->x(), window->y(), window->width(),
                                         window->frameGeometry().height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    const QString dir = qEnvironmentVariable("KIVEN3_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
      QDir().mkpath(dir);
      shot.save(QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(name, theme_)));
    }
    return shot;
  }

  void Check(QWidget* window, const QString& name) {
    const QImage shot = Shoot(window, name);
    QVERIFY(!shot.isNull());
    const QVector<testing::Caption> captions = testing::WindowCaptions(window);
    QVERIFY(!captions.isEmpty());
    QStringList faults;
    for (const testing::Caption& caption : captions) {
      // The window's frame (none without a window manager) lies above y 0.
      const Measure measure = MeasureText(shot, caption.text_rect);
      if (measure.readable_pixels < kInkPixelsNeeded) {
        faults << QStringLiteral("%1 \"%2\": best %3:1 on #%4, %5 readable pixels")
                      .arg(caption.control, caption.text)
                      .arg(measure.best, 0, 'f', 2)
                      .arg(measure.background & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                      .arg(measure.readable_pixels);
      }
    }
    if (!faults.isEmpty()) QFAIL(qPrintable(theme_ + ": " + faults.join("; ")));
  }

 private slots:
  void initTestCase() {
    if (qEnvironmentVariableIntValue("KIVEN3_HIGH_CONTRAST_PALETTE") == 1) {
      QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
      QPalette palette(Qt::white, Qt::black);
      palette.setColor(QPalette::Base, Qt::black);
      palette.setColor(QPalette::Text, Qt::white);
      palette.setColor(QPalette::Button, Qt::black);
      palette.setColor(QPalette::ButtonText, Qt::white);
      palette.setColor(QPalette::Highlight, QColor(0x00, 0xFF, 0xFF));
      palette.setColor(QPalette::HighlightedText, Qt::black);
      QApplication::setPalette(palette);
    }
  }

  void AllThreeWindowsAreReadable() {
    testing::ThreeWindows windows;
    QVERIFY(windows.Open());
    Check(windows.main.get(), QStringLiteral("main-window"));
    // Each menu opened below the main window, where nothing else lies.
    const QPoint below = windows.main->frameGeometry().bottomLeft() + QPoint(0, 20);
    for (QAction* entry : windows.main->menuBar()->actions()) {
      QMenu* menu = entry->menu();
      menu->popup(below);
      QVERIFY(QTest::qWaitForWindowExposed(menu));
      Check(menu, QStringLiteral("menu-%1").arg(menu->objectName()));
      menu->hide();
    }
    Check(windows.picker, QStringLiteral("keyword-picker"));
    Check(windows.guide, QStringLiteral("engine-guide"));
  }
};

}  // namespace
}  // namespace kiven3::ui

QTEST_MAIN(kiven3::ui::CaptionContrastTest)
#include "caption_contrast_test.moc"
