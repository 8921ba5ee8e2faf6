// The main window: term boxes, engine buttons, address line and menus.
#pragma once

#include <QMainWindow>

namespace kiven3::ui {

class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);
};

}  // namespace kiven3::ui
