// The floor for any Qt Widgets program here: one empty window, nothing else.
// It has the main window's client size so both paint the same area.
//
// Two switches add one ingredient of the real window each, to tell what the
// difference to kiven3 is made of:
//   --text      a label with a Japanese caption (font database, Japanese font)
//   --menu-bar  a menu bar with three menus (QMainWindow, the menu bar's icons)
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>
#include <memory>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList arguments = QApplication::arguments();
  const bool text = arguments.contains(QStringLiteral("--text"));
  const bool menu_bar = arguments.contains(QStringLiteral("--menu-bar"));

  std::unique_ptr<QWidget> window;
  QWidget* client = nullptr;
  if (menu_bar) {
    auto main_window = std::make_unique<QMainWindow>();
    for (const char* caption : {"File", "Edit", "Help"})
      main_window->menuBar()->addMenu(QString::fromLatin1(caption));
    client = new QWidget(main_window.get());
    main_window->setCentralWidget(client);
    window = std::move(main_window);
  } else {
    window = std::make_unique<QWidget>();
    client = window.get();
  }
  if (text) {
    auto* label = new QLabel(QStringLiteral("検索語句１入力必要"), client);
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    label->setFont(font);
    label->move(16, 24);
  }
  window->setWindowTitle(QStringLiteral("bare"));
  window->resize(393, 368);
  window->show();
  return QApplication::exec();
}
