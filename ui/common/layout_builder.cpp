#include "ui/common/layout_builder.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/common/glyph_ink.h"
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

  FitCaptions();
}

QWidget* LayoutBuilder::Find(std::string_view name) const { return controls_.value(Text(name)); }

namespace {

// Draws a frame's title `lift` pixels higher than the style would: fonts with
// a tall ascent push the glyphs down onto what lies below the title.
class LiftedTitleStyle : public QProxyStyle {
 public:
  explicit LiftedTitleStyle(int lift)
      : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), lift_(lift) {}

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override {
    QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    if (control == CC_GroupBox && sub == SC_GroupBoxLabel) rect.translate(0, -lift_);
    return rect;
  }

 private:
  int lift_;
};

// Where a caption's line goes and the room it has, in the control's own
// coordinates; no text: the control has no caption to fit.
struct CaptionSpace {
  QString text;
  QRect line;  // where the style aligns the text's line
  Qt::Alignment alignment;
  QRect room;
};

// Whether `widget` is drawn over `frame`: inside it, or above it or one of
// its containers in the stacking.
bool DrawnOver(const QWidget* widget, const QWidget* frame) {
  if (frame->isAncestorOf(widget)) return true;
  for (const QWidget* below = frame; below->parentWidget() != nullptr;
       below = below->parentWidget()) {
    const QWidget* container = below->parentWidget();
    const QWidget* above = widget;
    while (above != nullptr && above->parentWidget() != container) above = above->parentWidget();
    if (above == nullptr) continue;
    const QObjectList& stack = container->children();  // bottom-most first
    return stack.indexOf(above) > stack.indexOf(below);
  }
  return false;
}

QRect RectIn(const QWidget* widget, const QWidget* in) {
  return QRect(widget->mapTo(in->window(), QPoint(0, 0)) - in->mapTo(in->window(), QPoint(0, 0)),
               widget->size());
}

CaptionSpace SpaceOf(QWidget* control, const QList<QWidget*>& others) {
  if (auto* frame = qobject_cast<QGroupBox*>(control)) {
    const QRect label = FrameTitleRect(frame);
    // The title has the frame's width, down to whatever is drawn over it.
    QRect room = frame->rect();
    const QRect band(0, 0, frame->width(), label.bottom() + 1);
    for (const QWidget* other : others) {
      const QRect over = RectIn(other, frame);
      if (other != frame && over.intersects(band) && DrawnOver(other, frame)) {
        room.setBottom(std::min(room.bottom(), over.top() - 1));
      }
    }
    return {frame->title(), label, Qt::AlignLeft | Qt::AlignVCenter, room};
  }
  if (auto* label = qobject_cast<QLabel*>(control)) {
    return {label->text(), label->contentsRect(), label->alignment(), label->contentsRect()};
  }
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return {button->text(), room, Qt::AlignCenter, room};
  }
  return {};
}

// Whether the caption's glyphs lie inside its room: across, its advance;
// up and down, the rows its glyphs darken in the line the style's
// alignment gives (some fonts' glyphs reach beyond their line).
bool Fits(const QWidget* control, const CaptionSpace& space) {
  const QFont font = control->font();
  const QFontMetrics metrics(font);
  const QSize line_size(metrics.horizontalAdvance(space.text), metrics.height());
  const QRect line =
      QStyle::alignedRect(control->layoutDirection(), space.alignment, line_size, space.line);
  if (line.left() < space.room.left() || line.right() > space.room.right()) return false;
  const auto [top, bottom] = InkRows(font, space.text, control->devicePixelRatioF());
  return line.top() + qRound(top) >= space.room.top() &&
         line.top() + qRound(bottom) - 1 <= space.room.bottom();
}

// The smallest font the fitting goes down to.
constexpr int kSmallestPixelSize = 8;

// How far a frame's title goes up in this font: by the room the font's
// ascent leaves above an ideograph, beyond what the Windows gothic and its
// look-alikes leave (an ascent of 0.88 em), which would push the glyphs
// down onto what lies below the title. It depends on the font alone, so the
// titles of one font stay in line.
int TitleLift(const QFont& font) {
  const double excess = QFontMetricsF(font).ascent() - 0.88 * font.pixelSize();
  return std::max(0, static_cast<int>(std::floor(excess)));
}

// Gives the control the font at that size; a frame's title goes up as far
// as the font needs.
void SetPixelSize(QWidget* control, const QFont& given, int size) {
  QFont font = given;
  font.setPixelSize(size);
  if (size != control->font().pixelSize()) {
    // What the control holds keeps the font it has.
    for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      child->setFont(child->font());
    }
    control->setFont(font);
  }
  if (auto* frame = qobject_cast<QGroupBox*>(control)) {
    if (auto* lifted = dynamic_cast<LiftedTitleStyle*>(frame->style())) {
      frame->setStyle(nullptr);
      delete lifted;
    }
    const int lift = TitleLift(font);
    if (lift > 0) {
      auto* style = new LiftedTitleStyle(lift);
      style->setParent(frame);
      frame->setStyle(style);
    }
  }
}

// The largest pixel size, from `largest` down, at which the control's
// caption lies inside its room; `largest` where nothing fits.
int FittingPixelSize(QWidget* control, const QFont& given, int largest,
                     const QList<QWidget*>& others) {
  for (int size = largest; size >= kSmallestPixelSize; --size) {
    SetPixelSize(control, given, size);
    if (Fits(control, SpaceOf(control, others))) return size;
  }
  SetPixelSize(control, given, largest);
  return largest;
}

}  // namespace

void LayoutBuilder::FitCaptions() {
  struct Fitting {
    QWidget* control;
    QFont given;
    int size;
  };
  QList<QWidget*> controls;
  for (const Placement& place : places_) controls.push_back(Find(place.name));
  std::vector<Fitting> fittings;
  for (QWidget* control : controls) {
    const QFont given = control->font();
    // A control too low for any readable text (one hidden under another)
    // is left as it is.
    const CaptionSpace space = SpaceOf(control, controls);
    if (given.pixelSize() <= 0 || space.text.isEmpty() ||
        space.room.height() < kSmallestPixelSize) {
      continue;
    }
    fittings.push_back(
        {control, given, FittingPixelSize(control, given, given.pixelSize(), controls)});
  }
  // Controls of one kind given one font keep one size: the smallest that
  // any of them needs, so that a row of buttons or of titles stays alike.
  for (Fitting& fitting : fittings) {
    for (const Fitting& other : fittings) {
      if (other.given == fitting.given &&
          other.control->metaObject() == fitting.control->metaObject()) {
        fitting.size = std::min(fitting.size, other.size);
      }
    }
  }
  for (const Fitting& fitting : fittings) {
    FittingPixelSize(fitting.control, fitting.given, fitting.size, controls);
  }
}

}  // namespace kiven3::ui
