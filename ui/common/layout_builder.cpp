#include "ui/common/layout_builder.h"

#include <QFrame>
#include <QVariant>
#include <algorithm>

#include "ui/common/look.h"
#include "ui/common/twips.h"

namespace kiven3::ui {

void SetUpWindow(QWidget* window, const WindowFrame& frame) {
  window->setObjectName(Text(frame.name));
  window->setWindowFlags(kWindowWithoutMaximise);
  window->setWindowTitle(Text(frame.caption));
  window->resize(Twips(frame.client_width), Twips(frame.client_height));
}

LayoutBuilder::LayoutBuilder(QWidget* root, const WindowFrame& window)
    : root_(root), window_(window.name) {
  controls_.insert(Text(window.name), root);
}

QWidget* LayoutBuilder::ContainerOf(const Placement& place) const { return Find(place.parent); }

void LayoutBuilder::Add(const Placement& place, QWidget* control) {
  control->setObjectName(Text(place.name));
  QRect rect = TwipsRect(place.left, place.top, place.width, place.height);
  // A panel's controls are placed from inside its border.
  if (auto* panel = qobject_cast<QFrame*>(ContainerOf(place))) {
    rect.translate(panel->contentsRect().topLeft());
  }
  control->setGeometry(rect);
  controls_.insert(control->objectName(), control);
  places_.push_back(place);
}

void LayoutBuilder::Finish() {
  // Raised bottom-most first, so the top-most ends on top.
  std::vector<Placement> by_stack = places_;
  std::stable_sort(by_stack.begin(), by_stack.end(),
                   [](const Placement& a, const Placement& b) { return a.stack < b.stack; });
  for (const Placement& place : by_stack) Find(place.name)->raise();

  std::vector<Placement> by_tab = places_;
  std::stable_sort(by_tab.begin(), by_tab.end(),
                   [](const Placement& a, const Placement& b) { return a.tab < b.tab; });
  QWidget* previous = nullptr;
  for (const Placement& place : by_tab) {
    QWidget* control = Find(place.name);
    if ((control->focusPolicy() & Qt::TabFocus) == 0) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, control);
    previous = control;
  }

  for (const Placement& place : places_) {
    if (place.named_by.empty()) continue;
    QString caption;
    if (place.named_by == window_) {
      caption = root_->window()->windowTitle();
    } else {
      // A frame's caption is its title, a label's its text.
      QWidget* captioned = Find(place.named_by);
      const QVariant title = captioned->property("title");
      caption = (title.isValid() ? title : captioned->property("text")).toString();
    }
    Find(place.name)->setAccessibleName(caption);
  }
}

QWidget* LayoutBuilder::Find(std::string_view name) const { return controls_.value(Text(name)); }

}  // namespace kiven3::ui
