// The keyword picker: sixteen tabs of ready-made keywords to drag.
#pragma once

#include <QWidget>

namespace kiven3::ui {

class Form3 : public QWidget {
  Q_OBJECT

 public:
  explicit Form3(QWidget* parent = nullptr);
};

}  // namespace kiven3::ui
