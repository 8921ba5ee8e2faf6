#include <QApplication>

#include "ui/common/look.h"
#include "ui/common/pictures.h"
#include "ui/main_window/form1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kiven3"));
  // Lets task bars match the window to the installed desktop entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("example.kiven3.kiven3"));
  QApplication::setFont(kiven3::ui::DefaultFont());
  QApplication::setWindowIcon(kiven3::ui::WindowIcon());
  kiven3::ui::Form1 form1;
  form1.show();
  return QApplication::exec();
}
