// The main window's line edits: the address line and the term boxes.
#pragma once

#include <QLineEdit>
#include <QPointF>

namespace kiven3::ui {

// A text box of the window: keeps its selection while the menu bar holds
// the keyboard, so Edit commands picked with the keyboard still find it.
class TextBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit TextBox(QWidget* parent);

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

// A term box: takes the keywords dragged from the keyword picker and
// nothing else, not even plain text from other programs.
class TermBox : public TextBox {
  Q_OBJECT

 public:
  explicit TermBox(QWidget* parent);

 signals:
  // The dragged label, and where in the box it was released.
  void KeywordDropped(QObject* source, QPointF position);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

}  // namespace kiven3::ui
