// The floor for any Qt Widgets program here: one empty window, nothing else.
// It has the main window's client size so both paint the same area.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.resize(393, 368);
  window.show();
  return QApplication::exec();
}
