#include <QApplication>

#include "kiven3_config.h"
#include "platform/input_method_plugin.h"
#include "ui/common/look.h"
#include "ui/common/pictures.h"
#include "ui/main_window/main_window.h"

int main(int argc, char* argv[]) {
  kiven3::platform::ChooseInputMethodPlugin();
  QApplication app(argc, argv);
  kiven3::ui::SetUpApplication();
  QApplication::setApplicationVersion(QString::fromUtf8(kiven3::config::kVersion));
  // Lets task bars match the window to the installed desktop entry and icon.
  QGuiApplication::setDesktopFileName(QString::fromUtf8(kiven3::config::kAppId));
  QApplication::setWindowIcon(kiven3::ui::WindowIcon());
  kiven3::ui::MainWindow window;
  window.show();
  return QApplication::exec();
}
