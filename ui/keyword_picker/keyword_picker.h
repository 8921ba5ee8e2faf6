// The keyword picker: sixteen tabs of ready-made keywords to drag.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QWidget>
#include <array>

#include "ui/keyword_picker/keyword_catalogue.h"

class QMouseEvent;
class QTabBar;

namespace kiven3::ui {

// Where a keyword drag's own image window goes, relative to the pointer: off
// every screen, since the pointer alone shows the drag icon.
inline constexpr QPoint kDragImageOffScreen{-20000, -20000};

// A keyword slot of the picker. In automatic drag mode a press of the left
// button starts a drag of the label itself at once; the drop target reads the
// caption it holds at the moment of the drop.
class KeywordLabel : public QLabel {
  Q_OBJECT

 public:
  enum class DragMode { Manual, Automatic };

  explicit KeywordLabel(QWidget* parent = nullptr);

  DragMode dragMode() const { return drag_mode_; }
  void setDragMode(DragMode mode) { drag_mode_ = mode; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  DragMode drag_mode_ = DragMode::Manual;
};

class KeywordPicker : public QWidget {
  Q_OBJECT

 public:
  explicit KeywordPicker(QWidget* parent = nullptr);

  // Shows the category with the 1-based index in Label1 to Label10, making
  // every label a drag source; any other index changes nothing.
  void FillKeywordLabels(int index);

 private:
  std::array<KeywordLabel*, kKeywordSlotCount> keyword_labels_{};
};

}  // namespace kiven3::ui
