// The keyword picker driven as a user would: its layout, the fill on every
// tab selection, and the drag that a press on a keyword label starts.
#include <QDrag>
#include <QDragEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QStringList>
#include <QTabBar>
#include <QTest>
#include <memory>

#include "ui/common/keyword_drag.h"
#include "ui/common/look.h"
#include "ui/common/pictures.h"
#include "ui/common/text.h"
#include "ui/common/twips.h"
#include "ui/keyword_picker/keyword_catalogue.h"
#include "ui/keyword_picker/keyword_picker.h"

namespace kiven3::ui {
namespace {

// Slot labels are named Label1 onward after their 1-based slot number; Label11 is the instruction
// line and is looked up separately.
KeywordLabel* Label(const KeywordPicker& form, int n) {
  return form.findChild<KeywordLabel*>(QStringLiteral("Label%1").arg(n));
}

// Reads the captions of all kKeywordSlotCount slot labels in slot order, the same form in which
// the catalogue expectations are built.
QStringList Captions(const KeywordPicker& form) {
  QStringList captions;
  for (int n = 1; n <= kKeywordSlotCount; ++n) captions << Label(form, n)->text();
  return captions;
}

// Gives the expected captions for a 1-based category, read straight from KeywordCatalogue at index
// - 1 and converted with Text.
QStringList CategoryCaptions(int index) {
  QStringList captions;
  for (const auto caption : KeywordCatalogue[index - 1].slot_captions) {
    captions << Text(caption);
  }
  return captions;
}

// Returns true only when every slot label is in Automatic drag mode, the mode each fill is
// expected to leave behind.
bool AllAutomatic(const KeywordPicker& form) {
  for (int n = 1; n <= kKeywordSlotCount; ++n) {
    if (Label(form, n)->dragMode() != KeywordLabel::DragMode::Automatic) return false;
  }
  return true;
}

QTabBar* TabStrip(const KeywordPicker& form) {
  return form.findChild<QTabBar*>(QStringLiteral("TabStrip1"));
}

QFrame* Panel(const KeywordPicker& form) {
  return form.findChild<QFrame*>(QStringLiteral("Picture1"));
}

}  // namespace

class KeywordPickerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void Layout();
  void ResizingMovesNothing();
  void OpensOnTheFirstTabWithTheFocusOnThePanel();
  void KeyboardSelectionFillsEveryCategory();
  void ClickingATabFillsItsCategory();
  void FillOutsideTheCatalogueChangesNothing_data();
  void FillOutsideTheCatalogueChangesNothing();
  void PressStartsADragOfTheLabel_data();
  void PressStartsADragOfTheLabel();
  void OtherPressesStartNoDrag();
  void ThePickerTakesNoDrop();
};

// The program's own font, so tab widths are those a user sees.
void KeywordPickerTest::initTestCase() { QApplication::setFont(DefaultFont()); }

void KeywordPickerTest::Layout() {
  KeywordPicker form;
  QCOMPARE(form.windowTitle(), QStringLiteral("検索語句一覧"));
  QVERIFY(form.isWindow());
  QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
  QCOMPARE(form.size(), QSize(Twips(5895), Twips(2820)));

  QFrame* panel = Panel(form);
  QVERIFY(panel != nullptr);
  QCOMPARE(panel->frameShape(), QFrame::Panel);
  QCOMPARE(panel->frameShadow(), QFrame::Sunken);
  // The sunken panel's frame pushes its contents inward, so the children's positions in twips are
  // measured from this corner and must be shifted by it.
  const QPoint inside = panel->contentsRect().topLeft();
  QVERIFY(inside.x() > 0 && inside.y() > 0);

  struct Place {
    const char* name;
    bool in_panel;
    int left, top, width, height;
  };
  // Each entry gives left, top, width and height in twips; the ten keyword labels sit in two
  // columns at 240 and 2760, with rows 360 twips apart.
  const Place places[] = {
      {"TabStrip1", false, 120, 0, 5655, 375},  {"Picture1", false, 120, 360, 5652, 2052},
      {"Label10", true, 2760, 1560, 1575, 255}, {"Label9", true, 2760, 1200, 1575, 255},
      {"Label8", true, 2760, 840, 1575, 255},   {"Label7", true, 2760, 480, 1695, 255},
      {"Label6", true, 2760, 120, 1695, 255},   {"Label5", true, 240, 1560, 2052, 252},
      {"Label4", true, 240, 1200, 2052, 252},   {"Label3", true, 240, 840, 1812, 252},
      {"Label2", true, 240, 480, 1812, 252},    {"Label1", true, 240, 120, 1692, 252},
      {"Label11", false, 240, 2520, 5535, 255},
  };
  for (const Place& place : places) {
    const QString name = QString::fromLatin1(place.name);
    auto* widget = form.findChild<QWidget*>(name);
    QVERIFY2(widget != nullptr, place.name);
    QCOMPARE(widget->parentWidget(), place.in_panel ? static_cast<QWidget*>(panel) : &form);
    QRect expected = TwipsRect(place.left, place.top, place.width, place.height);
    if (place.in_panel) expected.translate(inside);
    QCOMPARE(widget->geometry(), expected);
    // Only the labels get these checks, because the strip and the panel fail the QLabel cast;
    // labels fill their background in the button colour, never wrap and take no focus.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      QVERIFY2(label->autoFillBackground(), place.name);
      QCOMPARE(label->backgroundRole(), QPalette::Button);
      QVERIFY(!label->wordWrap());
      QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
  }
  QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label11"))->text(),
           QStringLiteral("名称をマウスでポイントしキーワード入力ボックスへドラッグ＆ドロップ"));

  QTabBar* strip = TabStrip(form);
  QCOMPARE(strip->count(), kKeywordCategoryCount);
  for (int i = 0; i < strip->count(); ++i) {
    QCOMPARE(strip->tabText(i), Text(KeywordCatalogue[i].tab_caption));
  }
  // With scroll buttons and no eliding, every tab keeps its full caption and the strip scrolls
  // instead of squeezing the tabs.
  QVERIFY(strip->usesScrollButtons());
  QCOMPARE(strip->elideMode(), Qt::ElideNone);

  // The strip is drawn over the panel's top edge where the two overlap.
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // The strip spans 0 to 375 twips and the panel starts at 360, so a point on the panel's top
  // edge, 2 pixels in from its left, lies in both; the strip or one of its own children must be
  // the widget found there.
  QWidget* at_overlap = form.childAt(Twips(120) + 2, Twips(360) + 0);
  QVERIFY(at_overlap == strip || strip->isAncestorOf(at_overlap));
}

// A long caption must not stretch a label either.
void KeywordPickerTest::ResizingMovesNothing() {
  KeywordPicker form;
  // Forty copies of one kanji make a caption far wider than the label's 1692 twips.
  Label(form, 1)->setText(QString(40, QChar(0x6F22)));
  // The widgets and their geometries are captured before show, so the first layout and the resizes
  // must both leave them where they were built.
  const QList<QWidget*> widgets = form.findChildren<QWidget*>();
  QList<QRect> before;
  for (QWidget* widget : widgets) before << widget->geometry();
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // One size much smaller and one much larger than the form.
  for (const QSize size : {QSize(120, 80), QSize(900, 700)}) {
    form.resize(size);
    QCoreApplication::processEvents();
    for (qsizetype i = 0; i < widgets.size(); ++i) {
      if (widgets[i]->parentWidget() == TabStrip(form)) continue;  // its own scroll arrows
      QCOMPARE(widgets[i]->geometry(), before[i]);
    }
  }
}

void KeywordPickerTest::OpensOnTheFirstTabWithTheFocusOnThePanel() {
  KeywordPicker form;
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QCOMPARE(TabStrip(form)->currentIndex(), 0);
  QCOMPARE(Captions(form), CategoryCaptions(1));
  QVERIFY(AllAutomatic(form));
  // Focus starts on the panel, and Tab moves only between the panel and the strip, because the
  // labels take no focus.
  QCOMPARE(QApplication::focusWidget(), Panel(form));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), TabStrip(form));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), Panel(form));
}

// Right through all sixteen tabs and back, so every category is also shown
// after one with more or fewer keywords than itself.
void KeywordPickerTest::KeyboardSelectionFillsEveryCategory() {
  KeywordPicker form;
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QTabBar* strip = TabStrip(form);
  strip->setFocus();
  // currentIndex is zero-based while categories count from 1, so after each press of Right the tab
  // shown is index - 1.
  for (int index = 2; index <= kKeywordCategoryCount; ++index) {
    QTest::keyClick(strip, Qt::Key_Right);
    QCOMPARE(strip->currentIndex(), index - 1);
    QCOMPARE(Captions(form), CategoryCaptions(index));
    QVERIFY(AllAutomatic(form));
  }
  // Going back with Left from 15 to 1 shows each category right after its right-hand neighbour
  // instead.
  for (int index = kKeywordCategoryCount - 1; index >= 1; --index) {
    QTest::keyClick(strip, Qt::Key_Left);
    QCOMPARE(Captions(form), CategoryCaptions(index));
  }
}

void KeywordPickerTest::ClickingATabFillsItsCategory() {
  KeywordPicker form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QTabBar* strip = TabStrip(form);

  const QPoint kurashi = strip->tabRect(3).center();  // "暮らし"
  // The point must be on the strip and not on one of its scroll buttons, so that the click lands
  // on the tab itself.
  QVERIFY(strip->rect().contains(kurashi) && strip->childAt(kurashi) == nullptr);
  QTest::mouseClick(strip, Qt::LeftButton, {}, kurashi);
  QCOMPARE(strip->currentIndex(), 3);
  // Tab 3 is the fourth category: four names, then six empty slots that must be cleared of the
  // first category's captions.
  QCOMPARE(Captions(form), QStringList({QStringLiteral("暮らし"),
                                        QStringLiteral("住まい"),
                                        QStringLiteral("便利"),
                                        QStringLiteral("教育"),
                                        {},
                                        {},
                                        {},
                                        {},
                                        {},
                                        {}}));

  QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(0).center());
  QCOMPARE(Captions(form), CategoryCaptions(1));

  // The last tab lies beyond the strip's width until scrolled to.
  strip->setCurrentIndex(15);
  // Setting the index directly reaches the sixteenth tab, whose caption 関東 differs from its first
  // keyword; nine names and one empty slot follow.
  QCOMPARE(Captions(form), QStringList({QStringLiteral("北海道"),
                                        QStringLiteral("東北"),
                                        QStringLiteral("北信越"),
                                        QStringLiteral("関東"),
                                        QStringLiteral("東海"),
                                        QStringLiteral("近畿"),
                                        QStringLiteral("中国四国"),
                                        QStringLiteral("九州"),
                                        QStringLiteral("沖縄"),
                                        {}}));
}

void KeywordPickerTest::FillOutsideTheCatalogueChangesNothing_data() {
  QTest::addColumn<int>("index");
  QTest::newRow("0") << 0;
  QTest::newRow("17") << 17;
  QTest::newRow("-1") << -1;
}

void KeywordPickerTest::FillOutsideTheCatalogueChangesNothing() {
  QFETCH(int, index);
  KeywordPicker form;
  // Sets up a state to watch, with the fourth tab shown and slot 3 switched to Manual, which an
  // ignored fill must leave as it is.
  TabStrip(form)->setCurrentIndex(3);
  Label(form, 3)->setDragMode(KeywordLabel::DragMode::Manual);
  const QStringList before = Captions(form);

  form.FillKeywordLabels(index);
  QCOMPARE(Captions(form), before);
  QCOMPARE(Label(form, 3)->dragMode(), KeywordLabel::DragMode::Manual);
  QCOMPARE(TabStrip(form)->currentIndex(), 3);

  // A fill with a valid number, 2, still works afterwards and returns every label to Automatic.
  form.FillKeywordLabels(2);
  QCOMPARE(Captions(form), CategoryCaptions(2));
  QVERIFY(AllAutomatic(form));
}

void KeywordPickerTest::PressStartsADragOfTheLabel_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<int>("slot");
  QTest::addColumn<QString>("caption");
  // Tab 8 slot 6 is ＭＰ3 in the eighth category; tab 4 slot 10 has no keyword, and a press there
  // must still start a drag, with an empty caption.
  QTest::newRow("filled") << 8 << 6 << QStringLiteral("ＭＰ3");
  QTest::newRow("empty slot") << 4 << 10 << QString();
}

// Offscreen, QDrag::exec returns at once; the drag object lives on until the
// event loop runs again, so what it carries can be checked.
void KeywordPickerTest::PressStartsADragOfTheLabel() {
  QFETCH(int, tab);
  QFETCH(int, slot);
  QFETCH(QString, caption);
  KeywordPicker form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  TabStrip(form)->setCurrentIndex(tab - 1);
  KeywordLabel* label = Label(form, slot);
  QCOMPARE(label->text(), caption);

  // A press alone, with no movement, must start the drag; here it is near the label's top-right
  // corner.
  QTest::mousePress(label, Qt::LeftButton, {}, QPoint(label->width() - 2, 2));
  // The drag is looked for among the label's children, where it stays until it is deleted.
  auto* drag = label->findChild<QDrag*>();
  QVERIFY(drag != nullptr);
  QCOMPARE(drag->source(), label);
  QVERIFY(drag->supportedActions() & Qt::CopyAction);
  // The mime data leads back to the pressed label itself, and the caption read through it matches
  // the label's text.
  QCOMPARE(ResolveKeywordSource(drag->mimeData()), label);
  QCOMPARE(SourceCaption(ResolveKeywordSource(drag->mimeData())), caption);
  // Without a drawn drag icon the platform's own drag cursor stays.
  QCOMPARE(drag->dragCursor(Qt::CopyAction).isNull(), DragIcon().isNull());
  QCOMPARE(drag->dragCursor(Qt::IgnoreAction).isNull(), DragIcon().isNull());
  // Qt's own drag image window is kept clear and off the screen, so no
  // unshaped square trails the pointer where there is no compositing.
  if (!DragIcon().isNull()) {
    QCOMPARE(drag->pixmap().size(), QSize(1, 1));
    QCOMPARE(qAlpha(drag->pixmap().toImage().pixel(0, 0)), 0);
    QCOMPARE(drag->hotSpot(), kDragImageOffScreen);
  }
  QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(2, 2));

  // The picker is unchanged and the label can be dragged again.
  QCoreApplication::processEvents();
  // Deleting the finished drag now means that the findChild after the second press can only find a
  // new drag, not the old one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(label->text(), caption);
  QCOMPARE(TabStrip(form)->currentIndex(), tab - 1);
  QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
  QVERIFY(label->findChild<QDrag*>() != nullptr);
}

// A right press, a press on a label in Manual mode and a press on the instruction line must each
// leave no drag; the last search covers the whole form.
void KeywordPickerTest::OtherPressesStartNoDrag() {
  KeywordPicker form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  KeywordLabel* label = Label(form, 1);
  QTest::mousePress(label, Qt::RightButton, {}, QPoint(2, 2));
  QVERIFY(label->findChild<QDrag*>() == nullptr);
  QTest::mouseRelease(label, Qt::RightButton, {}, QPoint(2, 2));

  label->setDragMode(KeywordLabel::DragMode::Manual);
  QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
  QVERIFY(label->findChild<QDrag*>() == nullptr);
  QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(2, 2));

  auto* instruction = form.findChild<QLabel*>(QStringLiteral("Label11"));
  QTest::mousePress(instruction, Qt::LeftButton, {}, QPoint(2, 2));
  QVERIFY(form.findChild<QDrag*>() == nullptr);
}

// A keyword dragged back over the picker finds no taker anywhere on it.
void KeywordPickerTest::ThePickerTakesNoDrop() {
  KeywordPicker form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // This is the mime data a real keyword drag would carry, built for slot 2; the unique_ptr owns
  // it because no QDrag takes it over.
  const std::unique_ptr<QMimeData> data(MakeKeywordMimeData(Label(form, 2)));
  const QList<QWidget*> targets{Label(form, 1),
                                Label(form, 7),
                                Panel(form),
                                TabStrip(form),
                                form.findChild<QLabel*>(QStringLiteral("Label11")),
                                &form};
  for (QWidget* target : targets) {
    // A point 3 pixels inside each target, in the form's coordinates; sent to the window handle,
    // the event reaches the widget under that point as a real drag's would.
    const QPointF at = target->mapTo(&form, QPointF(3, 3));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(form.windowHandle(), &enter);
    QVERIFY2(!enter.isAccepted(), qPrintable(target->objectName()));
  }
  // The refused drops leave the first category's captions in place.
  QCOMPARE(Captions(form), CategoryCaptions(1));
}

}  // namespace kiven3::ui

QTEST_MAIN(kiven3::ui::KeywordPickerTest)
#include "keyword_picker_test.moc"
