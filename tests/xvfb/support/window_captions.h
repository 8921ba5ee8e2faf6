// Every caption a window draws, with where its text lies and the room its
// control gives it, found from the real widgets and the style's own
// geometry: frame titles, labels, buttons, tabs, menu bar items, list lines,
// and the items of an open menu.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QVector>
#include <cmath>
#include <utility>

#include "ui/common/glyph_ink.h"

namespace kiven3::testing {

using kiven3::ui::InkRows;

struct Caption {
  QString control;  // object name, with the tab or item for strips and lists
  QString text;
  QRect text_rect;       // where the text is drawn, in window coordinates
  QRect room;            // what the control leaves for it, in window coordinates
  bool may_be_cut;       // the layout cuts it off on purpose (long guide lines)
  QRect ink{};           // across the text, from the top to the bottom of its glyphs
  bool covered = false;  // another control lies over some of its glyphs
};

inline QRect ToWindow(const QWidget* widget, const QRect& rect) {
  return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
}

// The rectangle of the text when drawn aligned in room, as the style draws
// item texts: the whole text's size, which sticks out of room when it does
// not fit.
inline QRect AlignedText(const QWidget* widget, const QFont& font, const QRect& room,
                         Qt::Alignment alignment, const QString& text) {
  const QFontMetrics metrics(font);
  const QSize size(metrics.horizontalAdvance(text), metrics.height());
  return QStyle::alignedRect(widget->layoutDirection(), alignment, size, room);
}

// Where the glyphs of a text drawn in `line` fall: across the text's
// advance, and from the top to the bottom of their ink.
inline QRect InkOf(const QWidget* widget, const QFont& font, const QRect& line,
                   const QString& text) {
  const auto [top, bottom] = InkRows(font, text, widget->devicePixelRatioF());
  return QRect(QPoint(line.left(), line.top() + qRound(top)),
               QPoint(line.right(), line.top() + qRound(bottom) - 1));
}

// Whether some of the window's rectangle is covered by a control drawn over
// the widget (or by one of its own controls).
inline bool CoveredIn(const QWidget* widget, const QRect& window_rect) {
  for (int y = window_rect.top(); y <= window_rect.bottom(); ++y) {
    for (int x = window_rect.left(); x <= window_rect.right(); ++x) {
      if (widget->window()->childAt(QPoint(x, y)) != widget) return true;
    }
  }
  return false;
}

// Whether the widget is seen at that place of its window: not covered by a
// sibling drawn above it.
inline bool SeenAt(const QWidget* widget, const QPoint& window_point) {
  const QWidget* top = widget->window()->childAt(window_point);
  while (top != nullptr && top != widget) top = top->parentWidget();
  return top == widget;
}

inline void AddCaption(QVector<Caption>& captions, const QWidget* widget, const QString& name,
                       const QString& text, const QRect& local_text, const QRect& local_room,
                       bool may_be_cut = false) {
  captions.push_back(
      {name, text, ToWindow(widget, local_text), ToWindow(widget, local_room), may_be_cut});
}

inline QVector<Caption> WindowCaptions(QWidget* window) {
  QVector<Caption> captions;
  // An open menu: its items, each across its whole row (menus size
  // themselves to their items).
  if (auto* menu = qobject_cast<QMenu*>(window)) {
    for (QAction* action : menu->actions()) {
      const QRect item = menu->actionGeometry(action);
      AddCaption(captions, menu, action->objectName(), action->text(), item, item, true);
    }
    return captions;
  }
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    const QString name = widget->objectName();
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
      const QRect label = kiven3::ui::FrameTitleRect(frame);
      // The style sizes the title's rectangle to the text; what bounds it
      // is the frame itself, and nothing may lie over the glyphs.
      const QRect line = AlignedText(frame, frame->font(), label, Qt::AlignLeft | Qt::AlignVCenter,
                                     frame->title());
      AddCaption(captions, frame, name, frame->title(), line, frame->rect());
      captions.back().ink = ToWindow(frame, InkOf(frame, frame->font(), line, frame->title()));
      captions.back().covered = CoveredIn(frame, captions.back().ink);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      if (label->text().isEmpty()) continue;
      if (!SeenAt(label, ToWindow(label, label->rect()).center())) continue;
      const QRect room = label->contentsRect();
      const QRect line = AlignedText(label, label->font(), room, label->alignment(), label->text());
      AddCaption(captions, label, name, label->text(), line, room);
      captions.back().ink = ToWindow(label, InkOf(label, label->font(), line, label->text()));
      captions.back().covered =
          CoveredIn(label, captions.back().ink.intersected(ToWindow(label, label->rect())));
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const QRect room =
          button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      const QRect line = AlignedText(button, button->font(), room, Qt::AlignCenter, button->text());
      AddCaption(captions, button, name, button->text(), line, room);
      captions.back().ink = ToWindow(button, InkOf(button, button->font(), line, button->text()));
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
      for (int i = 0; i < tabs->count(); ++i) {
        const QRect tab = tabs->tabRect(i);
        // Only the tabs the strip shows whole; the others are scrolled away.
        if (!tabs->rect().contains(tab)) continue;
        const QString text = tabs->tabText(i);
        // The style draws the caption centred in the tab, less its padding.
        const QRect room = tab.adjusted(4, 2, -4, -2);
        AddCaption(captions, tabs, QStringLiteral("%1[%2]").arg(name).arg(i), text,
                   AlignedText(tabs, tabs->font(), room, Qt::AlignCenter, text), room);
      }
    } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
      for (QAction* action : bar->actions()) {
        const QRect item = bar->actionGeometry(action);
        QString text = action->text();
        text.remove(QLatin1Char('&'));
        AddCaption(captions, bar, action->menu()->objectName(), text,
                   AlignedText(bar, bar->font(), item, Qt::AlignCenter, text), item);
      }
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
      QWidget* viewport = list->viewport();
      for (int i = 0; i < list->count(); ++i) {
        const QRect item = list->visualItemRect(list->item(i));
        if (!viewport->rect().contains(item.topLeft())) continue;
        if (item.bottom() > viewport->rect().bottom()) continue;
        const QString text = list->item(i)->text();
        // Long lines run past the view's edge by design: only the part seen.
        const QRect room = item.adjusted(3, 0, 0, 0);
        const QRect drawn =
            AlignedText(viewport, list->font(), room, Qt::AlignLeft | Qt::AlignVCenter, text);
        AddCaption(captions, viewport, QStringLiteral("%1[%2]").arg(name).arg(i), text,
                   drawn.intersected(viewport->rect()), room, true);
      }
    }
  }
  return captions;
}

}  // namespace kiven3::testing
