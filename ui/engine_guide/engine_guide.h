// The engine guide: fifteen lines that explain the three kinds of engine.
#pragma once

#include <QWidget>

namespace kiven3::ui {

class EngineGuide : public QWidget {
  Q_OBJECT

 public:
  explicit EngineGuide(QWidget* parent = nullptr);
};

}  // namespace kiven3::ui
