#include "ui/keyword_picker/form3.h"

#include <QDrag>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QString>
#include <QTabBar>
#include <QToolButton>

#include "ui/common/keyword_drag.h"
#include "ui/common/look.h"
#include "ui/common/pictures.h"
#include "ui/common/twips.h"

namespace kiven3::ui {
namespace {

// Places in twips. The tab strip, the panel and the instruction sit in the
// client area; the keyword labels inside the panel's border.
struct Place {
  int left, top, width, height;
};

constexpr int kClientWidth = 5895;
constexpr int kClientHeight = 2820;
constexpr Place kTabStrip1{120, 0, 5655, 375};
constexpr Place kPicture1{120, 360, 5652, 2052};
constexpr Place kLabel11{240, 2520, 5535, 255};

// Slot n is kKeywordLabelPlaces[n - 1]: slots 1 to 5 down the left column,
// 6 to 10 down the right one.
constexpr std::array<Place, kKeywordSlotCount> kKeywordLabelPlaces{{
    {240, 120, 1692, 252},
    {240, 480, 1812, 252},
    {240, 840, 1812, 252},
    {240, 1200, 2052, 252},
    {240, 1560, 2052, 252},
    {2760, 120, 1695, 255},
    {2760, 480, 1695, 255},
    {2760, 840, 1575, 255},
    {2760, 1200, 1575, 255},
    {2760, 1560, 1575, 255},
}};

constexpr char16_t kInstruction[] =
    u"名称をマウスでポイントしキーワード入力ボックスへドラッグ＆ドロップ";

QRect ToRect(const Place& place) {
  return TwipsRect(place.left, place.top, place.width, place.height);
}

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A label as the picker shows it: opaque in the button face, text from the
// top left and cut off at the edge, never grown to fit its text.
void SetUpLabel(QLabel* label, const QString& name, const QRect& rect) {
  label->setObjectName(name);
  label->setBackgroundRole(QPalette::Button);
  label->setAutoFillBackground(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(false);
  label->setTextFormat(Qt::PlainText);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  label->setMinimumSize(0, 0);
  label->setFocusPolicy(Qt::NoFocus);
  label->setGeometry(rect);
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

Form3::Form3(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form3"));
  setWindowFlags(kWindowWithoutMaximise);
  setWindowTitle(QStringLiteral("検索語句一覧"));
  resize(Twips(kClientWidth), Twips(kClientHeight));

  // Built in focus order: the panel first, so it holds the focus at opening.
  picture1_ = new QFrame(this);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  picture1_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  picture1_->setLineWidth(2);
  picture1_->setBackgroundRole(QPalette::Button);
  picture1_->setAutoFillBackground(true);
  picture1_->setFocusPolicy(Qt::StrongFocus);
  picture1_->setGeometry(ToRect(kPicture1));
  // The panel has no caption; screen readers announce it by the window's.
  picture1_->setAccessibleName(windowTitle());

  const QPoint inside = picture1_->contentsRect().topLeft();
  for (int n = 1; n <= kKeywordSlotCount; ++n) {
    auto* label = new KeywordLabel(picture1_);
    SetUpLabel(label, QStringLiteral("Label%1").arg(n),
               ToRect(kKeywordLabelPlaces[n - 1]).translated(inside));
    keyword_labels_[n - 1] = label;
  }

  tab_strip1_ = new QTabBar(this);
  tab_strip1_->setObjectName(QStringLiteral("TabStrip1"));
  tab_strip1_->setUsesScrollButtons(true);
  tab_strip1_->setExpanding(false);
  tab_strip1_->setElideMode(Qt::ElideNone);
  tab_strip1_->setDrawBase(false);
  for (const auto& category : KeywordCatalogue)
    tab_strip1_->addTab(ToQString(category.tab_caption));
  tab_strip1_->setCurrentIndex(0);
  tab_strip1_->setGeometry(ToRect(kTabStrip1));
  // The scroll arrows are reached by mouse; Tab goes from the strip back to the panel.
  for (auto* arrow : tab_strip1_->findChildren<QToolButton*>()) arrow->setFocusPolicy(Qt::NoFocus);
  // The strip overlaps the panel's top edge and is drawn over it.
  tab_strip1_->raise();

  auto* label11 = new QLabel(this);
  SetUpLabel(label11, QStringLiteral("Label11"), ToRect(kLabel11));
  label11->setText(ToQString(kInstruction));
  TellInFull(tab_strip1_, label11);

  setTabOrder(picture1_, tab_strip1_);
  picture1_->setFocus();

  connect(tab_strip1_, &QTabBar::currentChanged, this, &Form3::TabStrip1_Click);
  Form_Load();
}

void Form3::FillKeywordLabels(int index) {
  const KeywordCategory* category = FindKeywordCategory(index);
  if (category == nullptr) return;
  for (int n = 0; n < kKeywordSlotCount; ++n) {
    keyword_labels_[n]->setDragMode(KeywordLabel::DragMode::Automatic);
    keyword_labels_[n]->setText(ToQString(category->slot_captions[n]));
  }
}

void Form3::Form_Load() { FillKeywordLabels(1); }

void Form3::TabStrip1_Click() { FillKeywordLabels(tab_strip1_->currentIndex() + 1); }

}  // namespace kiven3::ui
