#include "ui/keyword_picker/keyword_picker.h"

#include <QDrag>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QString>
#include <QTabBar>
#include <QToolButton>

#include "ui/common/keyword_drag.h"
#include "ui/common/layout_builder.h"
#include "ui/common/pictures.h"
#include "ui/keyword_picker/keyword_picker_layout.h"

namespace kiven3::ui {
namespace {

namespace layout = keyword_picker_layout;

// A label as the picker shows it: opaque in the button face, text from the
// top left and cut off at the edge, never grown to fit its text.
template <typename Label>
Label* MakeLabel(QWidget* parent) {
  auto* label = new Label(parent);
  label->setBackgroundRole(QPalette::Button);
  label->setAutoFillBackground(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(false);
  label->setTextFormat(Qt::PlainText);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  label->setMinimumSize(0, 0);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

QFrame* MakePanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(2);
  panel->setBackgroundRole(QPalette::Button);
  panel->setAutoFillBackground(true);
  panel->setFocusPolicy(Qt::StrongFocus);
  return panel;
}

QTabBar* MakeTabStrip(QWidget* parent) {
  auto* strip = new QTabBar(parent);
  strip->setUsesScrollButtons(true);
  strip->setExpanding(false);
  strip->setElideMode(Qt::ElideNone);
  strip->setDrawBase(false);
  for (const auto& category : KeywordCatalogue) strip->addTab(Text(category.tab_caption));
  strip->setCurrentIndex(0);
  // The scroll arrows are reached by mouse; Tab goes from the strip back to the panel.
  for (auto* arrow : strip->findChildren<QToolButton*>()) arrow->setFocusPolicy(Qt::NoFocus);
  return strip;
}

QWidget* MakeControl(const layout::Control& control, QWidget* parent) {
  switch (control.kind) {
    case layout::Kind::Panel:
      return MakePanel(parent);
    case layout::Kind::KeywordLabel:
      return MakeLabel<KeywordLabel>(parent);
    case layout::Kind::TabStrip:
      return MakeTabStrip(parent);
    case layout::Kind::Label: {
      auto* label = MakeLabel<QLabel>(parent);
      label->setText(Text(control.caption));
      return label;
    }
  }
  return nullptr;
}

// What the picker shows only in part, told in full: Qt names the strip's
// scroll arrows in English, and the instruction is wider than its label.
void TellInFull(QTabBar* strip, QLabel* instruction) {
  for (auto* arrow : strip->findChildren<QToolButton*>()) {
    if (arrow->objectName() == QLatin1String("ScrollLeftButton"))
      arrow->setAccessibleName(QStringLiteral("左へスクロール"));
    else if (arrow->objectName() == QLatin1String("ScrollRightButton"))
      arrow->setAccessibleName(QStringLiteral("右へスクロール"));
  }
  instruction->setToolTip(instruction->text());
}

}  // namespace

KeywordLabel::KeywordLabel(QWidget* parent) : QLabel(parent) {}

void KeywordLabel::mousePressEvent(QMouseEvent* event) {
  if (drag_mode_ != DragMode::Automatic || event->button() != Qt::LeftButton) {
    QLabel::mousePressEvent(event);
    return;
  }
  event->accept();
  // Qt deletes the drag object when the drag ends.
  auto* drag = new QDrag(this);
  drag->setMimeData(MakeKeywordMimeData(this));
  const QPixmap icon = DragCursorPixmap(devicePixelRatioF());
  if (!icon.isNull()) {
    // The pointer itself becomes the icon, over targets and elsewhere alike.
    // Qt centres a drag cursor's hot spot in logical pixels, and X takes it
    // in screen pixels: handed over as screen pixels, the centre holds on
    // dense screens too.
    QPixmap cursor = icon;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) cursor.setDevicePixelRatio(1);
    drag->setDragCursor(cursor, Qt::CopyAction);
    drag->setDragCursor(cursor, Qt::MoveAction);
    drag->setDragCursor(cursor, Qt::IgnoreAction);
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
      // A Wayland compositor draws its own pointer during a drag and takes
      // no cursor from the client: the icon goes with the pointer as the
      // drag's image instead, centred on it as the cursor's would be.
      drag->setPixmap(icon);
      drag->setHotSpot(QPoint(qRound(icon.width() / icon.devicePixelRatio() / 2),
                              qRound(icon.height() / icon.devicePixelRatio() / 2)));
    } else {
      // Qt also shows a drag image in a window of its own that trails the
      // pointer; X servers without compositing draw that window unshaped (a
      // white square, or a stray dot for Qt's default image). The pointer is
      // all the picture wanted, so that window gets a clear pixel placed far
      // off any screen (X coordinates are 16-bit, hence not farther).
      QPixmap nothing(1, 1);
      nothing.fill(Qt::transparent);
      drag->setPixmap(nothing);
      drag->setHotSpot(kDragImageOffScreen);
    }
  }
  drag->exec(Qt::CopyAction);
}

KeywordPicker::KeywordPicker(QWidget* parent) : QWidget(parent) {
  SetUpWindow(this, layout::kWindow);

  LayoutBuilder controls(this, layout::kWindow);
  BuildLayout(controls, layout::kControls, MakeControl);
  auto* tab_strip = controls.Find<QTabBar>(Named(layout::kControls, "TabStrip1"));
  auto slot = keyword_labels_.begin();
  for (const layout::Control& control : layout::kControls) {
    if (control.kind == layout::Kind::KeywordLabel) {
      *slot++ = controls.Find<KeywordLabel>(control.place.name);
    }
  }
  TellInFull(tab_strip, controls.Find<QLabel>(Named(layout::kControls, "Label11")));
  controls.Find(Named(layout::kControls, "Picture1"))->setFocus();

  connect(tab_strip, &QTabBar::currentChanged, this,
          [this](int tab) { FillKeywordLabels(tab + 1); });
  FillKeywordLabels(1);
}

void KeywordPicker::FillKeywordLabels(int index) {
  const KeywordCategory* category = FindKeywordCategory(index);
  if (category == nullptr) return;
  for (int n = 0; n < kKeywordSlotCount; ++n) {
    keyword_labels_[n]->setDragMode(KeywordLabel::DragMode::Automatic);
    keyword_labels_[n]->setText(Text(category->slot_captions[n]));
  }
}

}  // namespace kiven3::ui
