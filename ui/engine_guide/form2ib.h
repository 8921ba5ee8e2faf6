// The engine guide: fifteen lines that explain the three kinds of engine.
#pragma once

#include <QWidget>

namespace kiven3::ui {

class Form2ib : public QWidget {
  Q_OBJECT

 public:
  explicit Form2ib(QWidget* parent = nullptr);
};

}  // namespace kiven3::ui
