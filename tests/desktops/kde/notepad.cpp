// Another program of the desktop, with a line edit of its own: the user
// leaves its input method in a mode, and kiven3 must not change that mode.
// It takes its input method the way every Qt program of the session does.

#include <QApplication>
#include <QLineEdit>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("notepad"));
  QGuiApplication::setDesktopFileName(QStringLiteral("com.example.notepad"));
  QLineEdit line;
  line.setWindowTitle(QStringLiteral("メモ"));
  line.setAccessibleName(QStringLiteral("メモ"));
  line.resize(300, 40);
  line.show();
  return QApplication::exec();
}
