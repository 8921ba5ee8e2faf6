// The Edit menu's cut, copy and paste on the focused control, with every
// failing step showing its message and the command going on.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "main_window_test_support.h"
#include "tests/support/engine_cases.h"
#include "ui/common/look.h"

using kiven3::ui::MainWindow;
using kiven3::ui::testing::Click;
using kiven3::ui::testing::FakeEditServices;
using kiven3::ui::testing::Find;
using kiven3::ui::testing::ShowActive;

namespace {

// The message the window shows when a cut or copy step fails.
const QString kCutCopyMessage = QStringLiteral("そうさに まちがいがありました。");
// The message the window shows when paste cannot read the clipboard.
const QString kPasteMessage = QStringLiteral("まちがいがありました。");

// m2a is cut, m2b copy and m2c paste, each found by object name.
void Trigger(const QWidget& form, const char* item) {
  form.findChild<QAction*>(QString::fromLatin1(item))->trigger();
}

// Focuses the box with its text and a selection from..to.
QLineEdit* Focus(const QWidget& form, const char* name, const QString& text, int from, int to) {
  QLineEdit* box = Find<QLineEdit>(form, name);
  // Focus is given first, so the command acts on this box.
  box->setFocus();
  box->setText(text);
  // setSelection takes a start and a length: 1 and 3 on "abcef" select "bc", while equal ends
  // leave only the caret at that place.
  box->setSelection(from, to - from);
  return box;
}

}  // namespace

class MainWindowEditTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { kiven3::ui::SetUpApplication(); }

  // Each box holds "abcef" with "bc" selected: cut gives "aef" and puts "bc" on the clipboard,
  // copy keeps the text, and pasting "XY" over "bc" gives "aXYef".
  void CommandsOnASelection_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("clipboard_before");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("text_after");
    QTest::addColumn<QString>("clipboard_after");
    for (const char* box : {"Text1", "Text2", "Text3", "Text4"}) {
      QTest::addRow("%s cut", box) << box << "m2a"
                                   << "old" << 1 << 3 << "aef"
                                   << "bc";
      QTest::addRow("%s copy", box) << box << "m2b"
                                    << "old" << 1 << 3 << "abcef"
                                    << "bc";
      QTest::addRow("%s paste", box) << box << "m2c"
                                     << "XY" << 1 << 3 << "aXYef"
                                     << "XY";
    }
    // With nothing selected, cut and copy leave the text and put an empty string on the clipboard,
    // which is neither "old" nor cleared.
    QTest::newRow("cut nothing selected") << "Text2"
                                          << "m2a"
                                          << "old" << 2 << 2 << "abcef"
                                          << "";
    QTest::newRow("copy nothing selected") << "Text2"
                                           << "m2b"
                                           << "old" << 2 << 2 << "abcef"
                                           << "";
    // With the caret at 2, "XY" goes in between "ab" and "cef".
    QTest::newRow("paste at the caret") << "Text2"
                                        << "m2c"
                                        << "XY" << 2 << 2 << "abXYcef"
                                        << "XY";
    // An empty clipboard still replaces the selection, with nothing.
    QTest::newRow("paste no text deletes the selection") << "Text2"
                                                         << "m2c"
                                                         << "" << 1 << 3 << "aef"
                                                         << "";
  }

  void CommandsOnASelection() {
    QFETCH(QString, box);
    QFETCH(QString, item);
    QFETCH(QString, clipboard_before);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, text_after);
    QFETCH(QString, clipboard_after);
    // The fake keeps the clipboard as an optional string, empty when cleared, and gathers each
    // message it is asked to show instead of opening a box.
    FakeEditServices services;
    services.clipboard = clipboard_before;
    MainWindow form(services);
    QVERIFY(ShowActive(form));
    QLineEdit* edit = Focus(form, box.toLatin1(), QStringLiteral("abcef"), from, to);
    Trigger(form, item.toLatin1());
    QCOMPARE(edit->text(), text_after);
    // value_or turns a cleared clipboard into a marker, so cleared and empty text can be told
    // apart.
    QCOMPARE(services.clipboard.value_or(QStringLiteral("<cleared>")), clipboard_after);
    QCOMPARE(services.messages, QStringList());
  }

  // Cut and copy clear the clipboard and then set it, showing the message for each step that fails
  // and going on after it; cut removes "bc" from the box whatever fails.
  void FailingSteps_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("fail_clear");
    QTest::addColumn<bool>("fail_set");
    QTest::addColumn<bool>("fail_read");
    QTest::addColumn<QString>("text_after");
    QTest::addColumn<QString>("clipboard_after");  // "<cleared>": cleared and not set
    QTest::addColumn<QStringList>("messages");
    const QStringList once{kCutCopyMessage};
    const QStringList twice{kCutCopyMessage, kCutCopyMessage};
    // Text2 holds "abcef" with "bc" selected; the clipboard holds "old".
    QTest::newRow("cut, clear fails") << "m2a" << true << false << false << "aef"
                                      << "bc" << once;
    QTest::newRow("cut, set fails") << "m2a" << false << true << false << "aef"
                                    << "<cleared>" << once;
    // When clearing and setting both fail, the clipboard keeps "old" and the message comes twice.
    QTest::newRow("cut, both fail") << "m2a" << true << true << false << "aef"
                                    << "old" << twice;
    QTest::newRow("copy, clear fails") << "m2b" << true << false << false << "abcef"
                                       << "bc" << once;
    QTest::newRow("copy, set fails") << "m2b" << false << true << false << "abcef"
                                     << "<cleared>" << once;
    // A failed read leaves both the text and the clipboard as they were.
    QTest::newRow("paste, read fails") << "m2c" << false << false << true << "abcef"
                                       << "old" << QStringList{kPasteMessage};
  }

  void FailingSteps() {
    QFETCH(QString, item);
    QFETCH(bool, fail_clear);
    QFETCH(bool, fail_set);
    QFETCH(bool, fail_read);
    QFETCH(QString, text_after);
    QFETCH(QString, clipboard_after);
    QFETCH(QStringList, messages);
    FakeEditServices services;
    services.clipboard = QStringLiteral("old");
    services.fail_clear = fail_clear;
    services.fail_set = fail_set;
    services.fail_read = fail_read;
    MainWindow form(services);
    QVERIFY(ShowActive(form));
    QLineEdit* edit = Focus(form, "Text2", QStringLiteral("abcef"), 1, 3);
    Trigger(form, item.toLatin1());
    QCOMPARE(edit->text(), text_after);
    QCOMPARE(services.clipboard.value_or(QStringLiteral("<cleared>")), clipboard_after);
    QCOMPARE(services.messages, messages);
  }

  // With a button focused there is no selection: cut shows the message twice and leaves the
  // clipboard cleared, copy shows it once and clears it, and paste shows its own message and keeps
  // "old".
  void AButtonHasNoSelection_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("clipboard_after");
    QTest::newRow("cut") << "m2a" << QStringList{kCutCopyMessage, kCutCopyMessage} << "<cleared>";
    QTest::newRow("copy") << "m2b" << QStringList{kCutCopyMessage} << "<cleared>";
    QTest::newRow("paste") << "m2c" << QStringList{kPasteMessage} << "old";
  }

  void AButtonHasNoSelection() {
    QFETCH(QString, item);
    QFETCH(QStringList, messages);
    QFETCH(QString, clipboard_after);
    FakeEditServices services;
    services.clipboard = QStringLiteral("old");
    MainWindow form(services);
    QVERIFY(ShowActive(form));
    Focus(form, "Text2", QStringLiteral("abcef"), 1, 3);
    Click(form, "Command59");  // the pressed button takes the focus
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Command59"));
    Trigger(form, item.toLatin1());
    QCOMPARE(services.messages, messages);
    QCOMPARE(services.clipboard.value_or(QStringLiteral("<cleared>")), clipboard_after);
    // The box that lost focus keeps its text under every command.
    QCOMPARE(Find<QLineEdit>(form, "Text2")->text(), QStringLiteral("abcef"));
  }

  void MenuPickedWithTheKeyboardActsOnTheSelection_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("text_after");
    QTest::addColumn<QString>("clipboard_after");
    // The menu opens on cut, so its row needs no Down presses; copy needs one and paste two.
    QTest::newRow("cut") << "m2a" << 0 << "aef"
                         << "bc";
    QTest::newRow("copy") << "m2b" << 1 << "abcef"
                          << "bc";
    QTest::newRow("paste") << "m2c" << 2 << "aXYef"
                           << "XY";
  }

  // Alt+E, arrows down to the item, Enter.
  void MenuPickedWithTheKeyboardActsOnTheSelection() {
    QFETCH(QString, item);
    QFETCH(int, downs);
    QFETCH(QString, text_after);
    QFETCH(QString, clipboard_after);
    FakeEditServices services;
    services.clipboard = QStringLiteral("XY");
    MainWindow form(services);
    QVERIFY(ShowActive(form));
    QLineEdit* edit = Focus(form, "Text3", QStringLiteral("abcef"), 1, 3);
    // Sent to the window handle, Alt+E takes the platform's path and opens the Edit menu.
    QTest::keyClick(form.windowHandle(), Qt::Key_E, Qt::AltModifier);
    // The popup may appear only later, so its arrival is polled.
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QWidget* menu = QApplication::activePopupWidget();
    for (int i = 0; i < downs; ++i) QTest::keyClick(menu, Qt::Key_Down);
    // The highlighted item is checked before Enter picks it.
    QCOMPARE(static_cast<QMenu*>(menu)->activeAction()->objectName(), item);
    QTest::keyClick(menu, Qt::Key_Return);
    // The command may run after the menu closes; focus is back on Text3, so it acts on "bc" there.
    QTRY_COMPARE(edit->text(), text_after);
    QCOMPARE(services.clipboard.value_or(QString()), clipboard_after);
    QCOMPARE(services.messages, QStringList());
  }

  void MillionCharacterPasteThenSearch() {
    FakeEditServices services;
    // A million copies of one character on the fake clipboard.
    services.clipboard = QString(1'000'000, QChar(0x691C));  // 検
    MainWindow form(services);
    QVERIFY(ShowActive(form));
    QLineEdit* edit = Focus(form, "Text2", QString(), 0, 0);
    Trigger(form, "m2c");
    QCOMPARE(edit->text().size(), 1'000'000);
    form.SearchWith(kiven3::SearchEngine::YahooJapan);
    const QString address = Find<QLineEdit>(form, "Text1")->text();
    const std::string start =
        kiven3::test::AddressBeforeQuery(kiven3::test::EngineCaseNamed("YahooAllEmpty"));
    QVERIFY(address.startsWith(QString::fromStdString(start) + "%B8%A1"));
    // Each pasted character becomes the six characters "%B8%A1", and the two empty boxes add "++":
    // prefix length plus 6,000,000 plus 2.
    QCOMPARE(address.size(), qsizetype(start.size() + 6 * 1'000'000 + 2));
  }

  void SystemClipboardRoundTrip() {
    // Built without services, the form uses the real system clipboard.
    MainWindow form;
    QVERIFY(ShowActive(form));
    Focus(form, "Text2", QStringLiteral("東京タワー"), 0, 2);
    // Cutting the first two characters of "東京タワー" leaves "タワー" and puts "東京" on the clipboard.
    Trigger(form, "m2a");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("東京"));
    // Pasting at the end of "ab" gives "ab東京".
    QLineEdit* address_line = Focus(form, "Text1", QStringLiteral("ab"), 2, 2);
    Trigger(form, "m2c");
    QCOMPARE(address_line->text(), QStringLiteral("ab東京"));
    QCOMPARE(Find<QLineEdit>(form, "Text2")->text(), QStringLiteral("タワー"));
  }

  void SystemMessageBoxIsPlainOkOnly() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    Focus(form, "Text2", QStringLiteral("abc"), 0, 1);
    // Clicking Command34 moves focus to that button, so the copy below has no selection and fails.
    Click(form, "Command34");
    QString title;
    QString text;
    // Starting at Warning, a later NoIcon proves that the box was read.
    QMessageBox::Icon icon = QMessageBox::Warning;
    QMessageBox::StandardButtons buttons;
    int boxes = 0;
    // Read and close each box as it comes up.
    QTimer closer;
    // Every 10 ms, a message box that is the active modal window has its title, text, icon and
    // buttons recorded and is closed with OK.
    connect(&closer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        ++boxes;
        box->button(QMessageBox::Ok)->click();
      }
    });
    closer.start(10);
    // The message box runs its own event loop inside the trigger, which lets the timer fire while
    // it is open.
    Trigger(form, "m2b");
    // Exactly one box: the copy's failing step shows its message once, titled kiven3, with no icon
    // and OK as the only button.
    QCOMPARE(boxes, 1);
    QCOMPARE(title, QStringLiteral("kiven3"));
    QCOMPARE(text, kCutCopyMessage);
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }
};

QTEST_MAIN(MainWindowEditTest)
#include "main_window_edit_test.moc"
