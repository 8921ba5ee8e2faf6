// The main window as the user meets it: every control in place, the window
// itself, the tab cycle, the menus and their access keys.
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QInputMethod>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <climits>

#include "main_window_test_support.h"
#include "ui/common/look.h"
#include "ui/common/pictures.h"

using kiven3::ui::MainWindow;
using kiven3::ui::testing::Find;
using kiven3::ui::testing::ShowActive;

namespace {

// Kind decides which Qt class IsKind and CaptionOf look for. With Cur, Ordinary means the widget's
// default shape, while Small and Large mean the hand cursors that CursorOf returns.
enum class Kind { Frame, Label, Box, Button };
enum class Cur { Ordinary, Small, Large };

// These colours are compared exactly in palettes, and within 4 per channel in painted pixels.
const QColor kGreen(0xC0, 0xFF, 0xC0);
const QColor kOrange(0xFF, 0xE0, 0xC0);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kYellow(0xFF, 0xFF, 0x00);

// One row per control in the client area. The parent is the object name of the widget's direct
// parent. The geometry is relative to that parent. The background is checked against the Button
// role for buttons and the Window role otherwise, and only when it is valid. The caption colour is
// checked only for frames and labels.
struct Expected {
  const char* name;
  Kind kind;
  const char* parent;  // "ClientArea": the window's own
  // Geometry is relative to the parent. Text3 at (120,40) inside Frame3 at (8,8) sits at (128,48)
  // in the client, lining up with Text2 at x 128. Command1 sits in the client at (144,120), which
  // is (8,16) inside Frame5 at client (136,104), the same spot Command3 has inside its own frame.
  QRect pixels;
  const char* caption;
  int font_pixels;  // 12 is the window's default font
  Cur cursor;
  QColor background;  // invalid: the system's
  QColor caption_colour;
};

// In logical pixels at 15 twips a pixel, rounded to the nearest.
const Expected kExpected[] = {
    {"Frame3",
     Kind::Frame,
     "ClientArea",
     {8, 8, 377, 216},
     "語句を入力しＧｏｏｇｌｅ、Ｙａｈｏｏ、baidu百度から選んでください。",
     12,
     Cur::Ordinary,
     kGreen,
     kBlue},
    {"Label1_1",
     Kind::Label,
     "Frame3",
     {8, 24, 113, 17},
     "検索語句１入力必要",
     12,
     Cur::Ordinary,
     kGreen,
     {}},
    {"Text2", Kind::Box, "ClientArea", {128, 24, 240, 22}, "", 12, Cur::Ordinary, {}, {}},
    {"Label1_0",
     Kind::Label,
     "Frame3",
     {8, 48, 113, 17},
     "検索語句２なしでも可",
     12,
     Cur::Ordinary,
     kGreen,
     {}},
    {"Text3", Kind::Box, "Frame3", {120, 40, 240, 22}, "", 12, Cur::Ordinary, {}, {}},
    {"Label1_2",
     Kind::Label,
     "Frame3",
     {8, 72, 113, 17},
     "検索語句３なしでも可",
     12,
     Cur::Ordinary,
     kGreen,
     {}},
    {"Text4", Kind::Box, "Frame3", {120, 64, 240, 22}, "", 12, Cur::Ordinary, {}, {}},
    {"ロボット型",
     Kind::Frame,
     "Frame3",
     {8, 96, 120, 49},
     "ロボット型",
     12,
     Cur::Ordinary,
     kGreen,
     {}},
    {"Command3", Kind::Button, "ロボット型", {8, 16, 100, 25}, "Google", 12, Cur::Large, {}, {}},
    {"Frame5",
     Kind::Frame,
     "Frame3",
     {128, 96, 120, 49},
     "ディレクトリー型",
     12,
     Cur::Ordinary,
     kGreen,
     {}},
    {"Command1",
     Kind::Button,
     "ClientArea",
     {144, 120, 100, 25},
     "Yahoo! Japan",
     13,
     Cur::Large,
     {},
     {}},
    {"Frame2",
     Kind::Frame,
     "Frame3",
     {248, 96, 120, 49},
     "最新検索エンジン",
     12,
     Cur::Ordinary,
     kGreen,
     {}},
    {"Command2", Kind::Button, "Frame2", {8, 16, 100, 25}, "Bai du 百度", 12, Cur::Large, {}, {}},
    {"Command12",
     Kind::Button,
     "ClientArea",
     {24, 160, 121, 25},
     "エンジンの特徴",
     12,
     Cur::Large,
     {},
     {}},
    {"Command14",
     Kind::Button,
     "Frame3",
     {16, 183, 217, 25},
     "検索語句をー覧から選んでドラッグ",
     12,
     Cur::Large,
     {},
     {}},
    {"Label2", Kind::Label, "Frame3", {128, 16, 57, 1}, "Label2", 12, Cur::Ordinary, {}, {}},
    {"Frame1",
     Kind::Frame,
     "ClientArea",
     {8, 232, 377, 97},
     "ＵＲＬを入力後実行ボタンを押してください。",
     12,
     Cur::Ordinary,
     kOrange,
     kBlue},
    {"Text1", Kind::Box, "ClientArea", {24, 246, 341, 23}, "", 15, Cur::Ordinary, {}, {}},
    {"Command27", Kind::Button, "ClientArea", {24, 276, 61, 18}, "http://", 15, Cur::Small, {}, {}},
    {"Command28", Kind::Button, "ClientArea", {88, 276, 53, 18}, "www.", 15, Cur::Small, {}, {}},
    {"Command29", Kind::Button, "ClientArea", {176, 276, 33, 18}, ".co", 15, Cur::Small, {}, {}},
    {"Command30", Kind::Button, "ClientArea", {208, 276, 33, 18}, ".ne", 15, Cur::Small, {}, {}},
    {"Command32", Kind::Button, "ClientArea", {240, 276, 55, 18}, ".com", 15, Cur::Small, {}, {}},
    {"Command55", Kind::Button, "ClientArea", {296, 276, 33, 18}, ".or", 15, Cur::Small, {}, {}},
    {"Command31", Kind::Button, "ClientArea", {328, 276, 33, 18}, ".jp", 15, Cur::Small, {}, {}},
    {"Command59",
     Kind::Button,
     "ClientArea",
     {40, 304, 93, 19},
     "消去再入力",
     13,
     Cur::Small,
     {},
     {}},
    {"Command34", Kind::Button, "ClientArea", {256, 304, 93, 19}, "実行", 13, Cur::Small, {}, {}},
    {"Command37",
     Kind::Button,
     "ClientArea",
     {152, 336, 101, 21},
     "終了",
     13,
     Cur::Small,
     kYellow,
     {}},
};

// Probes the four widget classes, which are unrelated to one another, so the order of the probes
// does not matter. Any other widget yields "?", so a wrong type fails the caption compare instead
// of crashing.
QString CaptionOf(QWidget* widget) {
  if (auto* frame = qobject_cast<QGroupBox*>(widget)) return frame->title();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
  if (auto* box = qobject_cast<QLineEdit*>(widget)) return box->text();
  return QStringLiteral("?");
}

// The switch covers every Kind. The trailing return only handles a value outside the enum.
bool IsKind(QWidget* widget, Kind kind) {
  switch (kind) {
    case Kind::Frame:
      return qobject_cast<QGroupBox*>(widget) != nullptr;
    case Kind::Label:
      return qobject_cast<QLabel*>(widget) != nullptr;
    case Kind::Box:
      return qobject_cast<QLineEdit*>(widget) != nullptr;
    case Kind::Button:
      return qobject_cast<QPushButton*>(widget) != nullptr;
  }
  return false;
}

// The caller never passes Ordinary; any value other than Small gets the large hand.
QCursor CursorOf(Cur cursor) {
  return cursor == Cur::Small ? kiven3::ui::SmallHandCursor() : kiven3::ui::LargeHandCursor();
}

// An entry that opens a submenu is named after the submenu's object name, and a plain item after
// its own. This lets one helper read both the menu bar and the items inside each menu.
QStringList Names(const QList<QAction*>& actions) {
  QStringList names;
  for (const QAction* action : actions) {
    names << (action->menu() != nullptr ? action->menu()->objectName() : action->objectName());
  }
  return names;
}

QStringList Captions(const QList<QAction*>& actions) {
  QStringList captions;
  for (const QAction* action : actions) captions << action->text();
  return captions;
}

}  // namespace

class MainWindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { kiven3::ui::SetUpApplication(); }

  void EveryControlAsLaidOut() {
    MainWindow form;
    QWidget* client = form.centralWidget();
    QCOMPARE(client->objectName(), QStringLiteral("ClientArea"));
    int checked = 0;
    for (const Expected& expected : kExpected) {
      const QByteArray name(expected.name);
      QWidget* widget = Find(form, expected.name);
      QVERIFY2(widget != nullptr, name);
      QVERIFY2(IsKind(widget, expected.kind), name);
      // The row must name the immediate parent, not some ancestor: a control inside Frame3 reports
      // Frame3, not ClientArea.
      QCOMPARE(widget->parentWidget()->objectName(), QString::fromUtf8(expected.parent));
      QCOMPARE(widget->geometry(), expected.pixels);
      QCOMPARE(CaptionOf(widget), QString::fromUtf8(expected.caption));
      QCOMPARE(widget->font().pixelSize(), expected.font_pixels);
      // isVisibleTo(&form) checks visibility relative to the form, so it works even though this
      // form is never shown.
      QVERIFY2(widget->isVisibleTo(&form) && widget->isEnabled(), name);
      QVERIFY2(widget->toolTip().isEmpty(), name);
      // Ordinary cursors are the Qt defaults: an I-beam for a QLineEdit and an arrow for
      // everything else.
      if (expected.cursor == Cur::Ordinary) {
        QCOMPARE(widget->cursor().shape(),
                 expected.kind == Kind::Box ? Qt::IBeamCursor : Qt::ArrowCursor);
      } else {
        const QCursor want = CursorOf(expected.cursor);
        QCOMPARE(widget->cursor().shape(), want.shape());
        // A cursor made from a picture reports Qt::BitmapCursor as its shape whatever the picture
        // is, so the hot spot is compared as well to tell the two hands apart.
        QCOMPARE(widget->cursor().hotSpot(), want.hotSpot());
      }
      if (expected.background.isValid()) {
        const QPalette::ColorRole role =
            expected.kind == Kind::Button ? QPalette::Button : QPalette::Window;
        QCOMPARE(widget->palette().color(role), expected.background);
      }
      // An invalid caption colour in the table means the application palette's WindowText.
      const QColor caption_colour = expected.caption_colour.isValid()
                                        ? expected.caption_colour
                                        : QApplication::palette().color(QPalette::WindowText);
      if (expected.kind == Kind::Frame || expected.kind == Kind::Label) {
        QCOMPARE(widget->palette().color(QPalette::WindowText), caption_colour);
      }
      if (auto* box = qobject_cast<QLineEdit*>(widget)) {
        QCOMPARE(box->maxLength(), INT_MAX);
      }
      if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QVERIFY2(!button->autoDefault() && !button->isDefault(), name);
        QVERIFY2(!button->isFlat(), name);
      }
      ++checked;
    }
    // Nothing more and nothing less than the table.
    QCOMPARE(client->findChildren<QGroupBox*>().size() + client->findChildren<QLabel*>().size() +
                 client->findChildren<QLineEdit*>().size() +
                 client->findChildren<QPushButton*>().size(),
             qsizetype(checked));
  }

  // QFontMetrics::inFont checks the widget's own font, not fallback fonts. Every character of
  // these captions, full-width Latin included, must therefore have a glyph in that font.
  void JapaneseCaptionsHaveAGlyphFont() {
    MainWindow form;
    for (const char* name : {"Frame3", "Label1_1", "Command14", "Frame1", "Command59"}) {
      QWidget* widget = Find(form, name);
      const QString caption = CaptionOf(widget);
      const QFontMetrics metrics(widget->font());
      for (const QChar c : caption) {
        QVERIFY2(metrics.inFont(c), qPrintable(QStringLiteral("%1: %2").arg(name).arg(c)));
      }
    }
  }

  // childAt returns the topmost child under a point, so hit-testing each control's centre also
  // checks which widget lies on top where they overlap. Frames are skipped because their centre
  // falls on the controls inside them.
  void ControlsSeenWhereTheyLie() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    QWidget* client = form.centralWidget();
    for (const Expected& expected : kExpected) {
      if (expected.kind == Kind::Frame) continue;
      QWidget* widget = Find(form, expected.name);
      const QPoint centre = widget->mapTo(client, widget->rect().center());
      QWidget* seen = client->childAt(centre);
      // Label2 lies wholly under Text2.
      const char* want = QByteArray(expected.name) == "Label2" ? "Text2" : expected.name;
      QVERIFY2(seen != nullptr, expected.name);
      QCOMPARE(seen->objectName(), QString::fromUtf8(want));
    }
  }

  void TheWindow() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    QCOMPARE(form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.windowTitle(), QStringLiteral("サーチエンジン起動 KIVEN 3"));
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!form.windowIcon().isNull());
    QCOMPARE(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));
    QWidget* client = form.centralWidget();
    QCOMPARE(client->size(), QSize(393, 368));
    // The client origin is checked in screen coordinates, so this depends on where the window is
    // placed and on the size of its frame.
    QCOMPARE(client->mapToGlobal(QPoint(0, 0)), QPoint(94, 126));
    // geometry().bottom() is inclusive, so the +1 means the client area starts on the very row
    // below the menu bar.
    QCOMPARE(client->geometry().top(), form.menuBar()->geometry().bottom() + 1);

    // Enlarging moves and resizes nothing.
    QWidget* first_term = Find(form, "Text2");
    // Growing the window by 200 pixels should give a client width of 393+200=593. QTRY waits
    // because the window system may apply the resize later.
    form.resize(form.width() + 200, form.height() + 150);
    QTRY_COMPARE(client->width(), 593);
    QCOMPARE(first_term->geometry(), QRect(128, 24, 240, 22));
    QCOMPARE(Find(form, "Frame3")->geometry(), QRect(8, 8, 377, 216));
  }

  // Samples the rendered client area at fixed client coordinates.
  void AreasArePaintedInTheirColours() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    QWidget* client = form.centralWidget();
    const QImage image = client->grab().toImage();
    // The style may shade a frame's inside by a shade or two.
    const auto near = [](const QColor& seen, const QColor& want) {
      return qAbs(seen.red() - want.red()) <= 4 && qAbs(seen.green() - want.green()) <= 4 &&
             qAbs(seen.blue() - want.blue()) <= 4;
    };
    // Free spots inside each area, clear of captions and controls.
    QVERIFY(near(image.pixelColor(370, 200), kGreen));
    QVERIFY(near(image.pixelColor(370, 320), kOrange));
    QVERIFY(near(image.pixelColor(380, 360), form.palette().color(QPalette::Button)));
    // The exit button's face is yellow, whatever shading the style adds.
    const QColor face = Find(form, "Command37")->grab().toImage().pixelColor(8, 10);
    QVERIFY2(face.red() > 200 && face.green() > 200 && face.blue() < 120, qPrintable(face.name()));
  }

  void StartsEmptyWithTheFocusInText2() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    QCOMPARE(QApplication::focusWidget(), Find(form, "Text2"));
    for (const char* box : {"Text1", "Text2", "Text3", "Text4"}) {
      QVERIFY(Find<QLineEdit>(form, box)->text().isEmpty());
    }
    QCOMPARE(Find<QLabel>(form, "Label2")->text(), QStringLiteral("Label2"));
  }

  // The tab order as it runs from Text2, the first box to get the focus. It has 19 entries, so 19
  // Tabs should bring the focus back to Text2.
  void TabCycle() {
    const QStringList cycle{"Text2",     "Command29", "Command27", "Command12", "Command1",
                            "Text1",     "Command31", "Command32", "Command28", "Command30",
                            "Command34", "Command37", "Command55", "Command59", "Command14",
                            "Text3",     "Text4",     "Command2",  "Command3"};
    MainWindow form;
    QVERIFY(ShowActive(form));
    QStringList forward{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < cycle.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      forward << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forward, cycle + QStringList{"Text2"});
    // Each Backtab prepends, so retracing the cycle exactly rebuilds the same list that the Tab
    // presses produced.
    QStringList backward{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < cycle.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      backward.prepend(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(backward, cycle + QStringList{"Text2"});
  }

  // findChildren searches recursively, so labels nested inside frames are checked too.
  void FramesAndLabelsTakeNoFocus() {
    MainWindow form;
    for (QWidget* widget : form.centralWidget()->findChildren<QWidget*>()) {
      if (qobject_cast<QGroupBox*>(widget) || qobject_cast<QLabel*>(widget)) {
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
      }
    }
  }

  // Return, Enter and Escape must not change the text, close the form, or add anything to the log.
  // processEvents lets any queued reaction run before the checks.
  void EnterAndEscapeDoNothing() {
    kiven3::ui::testing::LaunchLog log;
    MainWindow form;
    QVERIFY(ShowActive(form));
    for (const char* box : {"Text2", "Text1"}) {
      QLineEdit* edit = Find<QLineEdit>(form, box);
      edit->setFocus();
      QTest::keyClicks(edit, QStringLiteral("abc"));
      QTest::keyClick(edit, Qt::Key_Return);
      QTest::keyClick(edit, Qt::Key_Enter);
      QTest::keyClick(edit, Qt::Key_Escape);
      QCOMPARE(edit->text(), QStringLiteral("abc"));
    }
    QApplication::processEvents();
    QVERIFY(form.isVisible());
    QCOMPARE(Find<QLineEdit>(form, "Text1")->text(), QStringLiteral("abc"));
    QVERIFY(log.Lines().isEmpty());
  }

  void Menus() {
    MainWindow form;
    const QList<QAction*> bar = form.menuBar()->actions();
    QCOMPARE(Names(bar), (QStringList{"menuOp1", "menuOp2", "menuOp3"}));
    // Help's caption has no &, so it defines no access key; AltKeysOpenFileAndEditOnly relies on
    // this.
    QCOMPARE(Captions(bar), (QStringList{"ﾌｧｲﾙ(&F)", "編集(&E)", "ヘルプ(H)"}));
    const QList<QStringList> items{{"m1a"}, {"m2a", "m2b", "m2c"}, {"H1"}};
    const QList<QStringList> captions{{"終了"}, {"切り取り", "コピー", "貼り付け"}, {"ヘルプ"}};
    for (int i = 0; i < bar.size(); ++i) {
      const QList<QAction*> actions = bar[i]->menu()->actions();
      QCOMPARE(Names(actions), items[i]);
      QCOMPARE(Captions(actions), captions[i]);
      for (const QAction* action : actions) {
        QVERIFY(action->shortcut().isEmpty());
        QVERIFY(!action->isCheckable() && !action->isSeparator());
        QVERIFY(action->isEnabled() && action->isVisible());
      }
    }
  }

  void AltKeysOpenFileAndEditOnly() {
    struct Case {
      Qt::Key key;
      const char* menu;  // nullptr: nothing opens
    };
    // Each case builds a fresh form, so a popup left open by one case cannot affect the next.
    for (const Case& c :
         {Case{Qt::Key_F, "menuOp1"}, Case{Qt::Key_E, "menuOp2"}, Case{Qt::Key_H, nullptr}}) {
      MainWindow form;
      QVERIFY(ShowActive(form));
      QTest::keyClick(form.windowHandle(), c.key, Qt::AltModifier);
      if (c.menu == nullptr) {
        // Nothing can be polled for when no menu should open, so a short fixed wait gives one a
        // chance to appear first.
        QTest::qWait(50);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
      } else {
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        QWidget* popup = QApplication::activePopupWidget();
        QCOMPARE(popup->objectName(), QString::fromLatin1(c.menu));
        popup->close();
      }
    }
  }

  // The query goes to the focus object, the same object an input method would ask. Off Windows,
  // Text1 must refuse composition and ask for Latin-only input, while the term boxes do neither.
  void InputMethodOnInTermBoxesOffInTheAddressLine() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    struct Case {
      const char* box;
      bool enabled;
    };
    for (const Case& c :
         {Case{"Text2", true}, Case{"Text1", false}, Case{"Text3", true}, Case{"Text4", true}}) {
      Find(form, c.box)->setFocus();
      // What an input method asks of the focused box.
      QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
      QCoreApplication::sendEvent(QGuiApplication::focusObject(), &query);
      // Confirms the focus really moved before the answer is trusted.
      QCOMPARE(QGuiApplication::focusObject()->objectName(), QString::fromLatin1(c.box));
#ifdef Q_OS_WIN
      // Windows switches the input method through IMM on focus instead, and
      // the user may open it again in the address line: every box takes
      // composition, with no hints.
      QCOMPARE(query.value(Qt::ImEnabled).toBool(), true);
      QCOMPARE(Qt::InputMethodHints(query.value(Qt::ImHints).toInt()), Qt::ImhNone);
#else
      QCOMPARE(query.value(Qt::ImEnabled).toBool(), c.enabled);
      const auto hints = Qt::InputMethodHints(query.value(Qt::ImHints).toInt());
      QCOMPARE(bool(hints & Qt::ImhLatinOnly), !c.enabled);
#endif
    }
  }

  // Each box's accessible name must equal the caption of the label or frame next to it. Each
  // button's accessible name must be its own text.
  void AccessibleNames() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    const auto name_of = [](QWidget* widget) {
      return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    const QList<QPair<const char*, const char*>> boxes{
        {"Text2", "検索語句１入力必要"},
        {"Text3", "検索語句２なしでも可"},
        {"Text4", "検索語句３なしでも可"},
        {"Text1", "ＵＲＬを入力後実行ボタンを押してください。"}};
    for (const auto& [box, name] : boxes) {
      QCOMPARE(name_of(Find(form, box)), QString::fromUtf8(name));
    }
    for (QPushButton* button : form.findChildren<QPushButton*>()) {
      QCOMPARE(name_of(button), button->text());
    }
  }
};

QTEST_MAIN(MainWindowLayoutTest)
#include "main_window_layout_test.moc"
