// Shows each of kiven3's windows with the platform's real windows, frame and
// title bar included, and saves a picture of each into the folder given:
//
//   take_screenshots FOLDER
//
// Run under Wine with Xvfb for the pictures of the Windows build in docs/.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdio>

#include "ui/engine_guide/engine_guide.h"
#include "ui/keyword_picker/keyword_picker.h"
#include "ui/main_window/main_window.h"

namespace {

// Shows the window at a fixed place and grabs it from the screen once two
// grabs in a row agree, so the first paint has landed.
bool Save(QWidget& window, const QString& path) {
  window.show();
  window.move(40, 40);
  if (!QTest::qWaitForWindowExposed(&window)) return false;
  QImage last;
  for (int i = 0; i < 50; ++i) {
    QTest::qWait(200);
    const QRect frame = window.frameGeometry();
    const QImage now = window.screen()
                           ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                           .toImage();
    if (!last.isNull() && now == last) {
      window.hide();
      return now.save(path);
    }
    last = now;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: take_screenshots FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  kiven3::ui::MainWindow main_window;
  kiven3::ui::KeywordPicker keyword_picker;
  kiven3::ui::EngineGuide engine_guide;
  const bool saved =
      Save(main_window, folder.filePath(QStringLiteral("windows-main-window.png"))) &&
      Save(keyword_picker, folder.filePath(QStringLiteral("windows-keyword-picker.png"))) &&
      Save(engine_guide, folder.filePath(QStringLiteral("windows-engine-guide.png")));
  if (!saved) std::fprintf(stderr, "take_screenshots: a window did not show\n");
  return saved ? 0 : 1;
}
