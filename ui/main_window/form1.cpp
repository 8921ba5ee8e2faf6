#include "ui/main_window/form1.h"

namespace kiven3::ui {

Form1::Form1(QWidget* parent) : QMainWindow(parent) { setObjectName(QStringLiteral("Form1")); }

}  // namespace kiven3::ui
