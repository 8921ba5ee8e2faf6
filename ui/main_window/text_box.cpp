#include "ui/main_window/text_box.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>

#include "ui/common/keyword_drag.h"

namespace kiven3::ui {

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {}

void TextBox::focusOutEvent(QFocusEvent* event) {
  // QLineEdit drops its selection when the menu bar takes the focus, but
  // keeps it for a popup; the menu bar only passes the keys to its menus.
  if (event->reason() == Qt::MenuBarFocusReason) {
    QFocusEvent as_popup(event->type(), Qt::PopupFocusReason);
    QLineEdit::focusOutEvent(&as_popup);
    return;
  }
  QLineEdit::focusOutEvent(event);
}

TermBox::TermBox(QWidget* parent) : TextBox(parent) { setAcceptDrops(true); }

// An enter is judged as a move over the box.
void TermBox::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TermBox::dragMoveEvent(QDragMoveEvent* event) {
  if (ResolveKeywordSource(event->mimeData()) != nullptr) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TermBox::dropEvent(QDropEvent* event) {
  // Checked again: a drop can arrive after a refused enter.
  QObject* source = ResolveKeywordSource(event->mimeData());
  if (source == nullptr) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit KeywordDropped(source, event->position());
}

}  // namespace kiven3::ui
