// Writes window_icon_32.xpm, the program's 32x32 window icon, from the
// drawing. Run it after changing the drawing and commit the result; the
// pictures test fails while the two differ.
//
//   write_window_icon_xpm OUTPUT.xpm
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "ui/common/pictures/window_icon.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_window_icon_xpm OUTPUT.xpm\n");
    return 2;
  }
  // The drawing needs no screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QByteArray xpm =
      kiven3::ui::IndexedImageToXpm(kiven3::ui::DrawWindowIcon256(32), "window_icon_32_xpm");
  QFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(xpm) != xpm.size() ||
      !out.flush()) {
    std::fprintf(stderr, "write_window_icon_xpm: cannot write %s: %s\n", argv[1],
                 qPrintable(out.errorString()));
    return 1;
  }
  return 0;
}
