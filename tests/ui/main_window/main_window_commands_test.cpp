// Engine searches end to end through the fake launcher, the address line
// commands, the picker and guide windows, and the ways the program ends.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <map>
#include <string>

#include "main_window_test_support.h"
#include "tests/support/engine_cases.h"
#include "ui/common/look.h"
#include "ui/engine_guide/engine_guide.h"
#include "ui/keyword_picker/keyword_picker.h"
#include "ui/main_window/help_page.h"

using kiven3::ui::EngineGuide;
using kiven3::ui::KeywordPicker;
using kiven3::ui::MainWindow;
using kiven3::ui::testing::Click;
using kiven3::ui::testing::Find;
using kiven3::ui::testing::LaunchLog;
using kiven3::ui::testing::ShowActive;

namespace {

// Looks up a line edit on the form by its object name.
QLineEdit* Box(const QWidget& form, const char* name) { return Find<QLineEdit>(form, name); }

// Fills the three term boxes in order; QStringList::value gives an empty string past the end, so
// {"x"} empties Text3 and Text4.
void SetTerms(const QWidget& form, const QStringList& terms) {
  Box(form, "Text2")->setText(terms.value(0));
  Box(form, "Text3")->setText(terms.value(1));
  Box(form, "Text4")->setText(terms.value(2));
}

// Collects only visible top-level windows of the given type, so a window that was closed, and so
// hidden, but not yet deleted is not counted.
template <typename Window>
QList<Window*> OpenWindows() {
  QList<Window*> found;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<Window*>(widget); window != nullptr && window->isVisible()) {
      found << window;
    }
  }
  return found;
}

// The picker and the guide, opened from the main window, to see what an
// exit leaves of them.
struct OtherWindows {
  // QPointer turns null once the window is deleted, which is how the exit tests see that it was
  // destroyed.
  QPointer<EngineGuide> guide;
  QPointer<KeywordPicker> picker;
};

// Opens the guide, then the picker; value(0) yields nullptr when no such window is visible.
OtherWindows OpenOtherWindows(MainWindow& form) {
  form.OpenEngineGuide();
  form.OpenKeywordPicker();
  return {OpenWindows<EngineGuide>().value(0), OpenWindows<KeywordPicker>().value(0)};
}

// Runs the event loop until the program ends, with a guard against hanging.
int RunUntilQuit(const std::function<void()>& action) {
  // If the program has not ended within ten seconds, exit code 99 makes the caller's comparison
  // with 0 fail instead of hanging the run.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(10000);
  // Posting the action with zero delay makes it run inside exec, so any quit it causes has a
  // running loop to end.
  QTimer::singleShot(0, action);
  return QCoreApplication::exec();
}

// Counts the F1 keystrokes that reach the focused control.
class F1Counter : public QObject {
 public:
  int presses = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Comparing with the focus widget counts each F1 once, at the control it was sent to, not
    // again as it propagates to parents.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
      ++presses;
    }
    // Returning false lets every event go on to its target unchanged.
    return false;
  }
};

}  // namespace

class MainWindowCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { kiven3::ui::SetUpApplication(); }

  // init runs before every function and every data row, so each launch comparison sees only its
  // own launches.
  void init() { log_.Clear(); }

  void EngineButtonsSearchAndLaunch_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("terms");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("encoded");

    // Maps the engine named by each shared case to the object name of its button; at() throws for
    // an engine not listed here.
    const std::map<std::string, QString> buttons{
        {"google", "Command3"}, {"yahoo", "Command1"}, {"baidu", "Command2"}};
    for (const kiven3::test::EngineCase& c : kiven3::test::EngineCases()) {
      QStringList terms;
      for (const std::string& term : c.terms) terms << QString::fromStdString(term);
      QTest::addRow("%s", c.name.c_str())
          << buttons.at(c.engine) << terms << QString::fromStdString(c.address)
          << QString::fromStdString(c.encoded);
    }
  }

  void EngineButtonsSearchAndLaunch() {
    QFETCH(QString, button);
    QFETCH(QStringList, terms);
    QFETCH(QString, address);
    QFETCH(QString, encoded);
    MainWindow form;
    QVERIFY(ShowActive(form));
    SetTerms(form, terms);
    // A typed address is replaced by the search address, not kept or appended to.
    Box(form, "Text1")->setText(QStringLiteral("http://typed.example/"));
    Click(form, button.toLatin1());
    QCOMPARE(Box(form, "Text1")->text(), address);
    // The launch may reach the log only after the click returns, so QTRY_COMPARE polls until it
    // appears.
    QTRY_COMPARE(log_.Lines(), QStringList{address});
    // The terms stay for the next engine; only this engine's field changed.
    QCOMPARE(Box(form, "Text2")->text(), terms[0]);
    QCOMPARE(Box(form, "Text3")->text(), terms[1]);
    QCOMPARE(Box(form, "Text4")->text(), terms[2]);
    // Each row uses a fresh form, so only the clicked engine's encoded field is filled and the
    // other two stay empty.
    const auto& fields = form.EncodedQueries();
    const std::string want = encoded.toStdString();
    QCOMPARE(fields.google, button == "Command3" ? want : std::string());
    QCOMPARE(fields.yahoo_japan, button == "Command1" ? want : std::string());
    QCOMPARE(fields.baidu, button == "Command2" ? want : std::string());

    // The same button again launches the same address again.
    Click(form, button.toLatin1());
    QTRY_COMPARE(log_.Lines(), (QStringList{address, address}));
  }

  // SearchWith is called directly, so the form need not be shown; one term with two empty ones
  // encodes as "x++", and the second Yahoo search replaces "a++" with "b++".
  void EachSearchOverwritesItsEnginesField() {
    MainWindow form;
    SetTerms(form, {"x"});
    form.SearchWith(kiven3::SearchEngine::Google);
    SetTerms(form, {"a"});
    form.SearchWith(kiven3::SearchEngine::YahooJapan);
    SetTerms(form, {"b"});
    form.SearchWith(kiven3::SearchEngine::YahooJapan);
    // Three searches, three launches; waiting also keeps them from leaking into the next
    // function's log.
    QTRY_COMPARE(log_.Lines().size(), 3);
    const auto& fields = form.EncodedQueries();
    QCOMPARE(fields.yahoo_japan, std::string("b++"));
    QCOMPARE(fields.google, std::string("x++"));
    QCOMPARE(fields.baidu, std::string());
  }

  // Buttons are clicked with QPushButton::click because the form is never shown.
  void MillionCharacterTermThenEverySearch() {
    MainWindow form;
    const QString huge(1'000'000, QLatin1Char('a'));
    Box(form, "Text2")->setText(huge);
    QCOMPARE(Box(form, "Text2")->text().size(), huge.size());
    // Each button is paired with the shared case whose all-empty address supplies the part before
    // the query.
    const std::pair<const char*, const char*> searches[] = {{"Command3", "GoogleAllEmpty"},
                                                            {"Command1", "YahooAllEmpty"},
                                                            {"Command2", "BaiduAllEmpty"}};
    for (const auto& [button, empty_terms] : searches) {
      Find<QPushButton>(form, button)->click();
      const QString address = Box(form, "Text1")->text();
      const std::string start =
          kiven3::test::AddressBeforeQuery(kiven3::test::EngineCaseNamed(empty_terms));
      // The address must start with that part followed by the term's letters, and be longer than
      // the term because the prefix is added.
      QVERIFY(address.startsWith(QString::fromStdString(start) + "aaa"));
      QVERIFY(address.size() > huge.size());
    }
    QCOMPARE(Box(form, "Text2")->text().size(), huge.size());
  }

  void FragmentsAppendAtTheEnd_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("after");
    QTest::newRow("each button its caption")
        << "" << QStringList{"Command27", "Command28", "Command29", "Command30",
                             "Command32", "Command55", "Command31"}
        << "http://www..co.ne.com.or.jp";
    QTest::newRow("built address")
        << "" << QStringList{"Command27", "Command28", "Command32"} << "http://www..com";
    // Pressed twice, a fragment is appended twice: "x" becomes "x.jp.jp".
    QTest::newRow("twice") << "x" << QStringList{"Command31", "Command31"} << "x.jp.jp";
  }

  void FragmentsAppendAtTheEnd() {
    QFETCH(QString, before);
    QFETCH(QStringList, buttons);
    QFETCH(QString, after);
    MainWindow form;
    QVERIFY(ShowActive(form));
    Box(form, "Text1")->setText(before);
    for (const QString& button : buttons) Click(form, button.toLatin1());
    QCOMPARE(Box(form, "Text1")->text(), after);
    // A short wait, then an empty log: fragment buttons only edit the line and launch nothing.
    QTest::qWait(20);
    QVERIFY(log_.Lines().isEmpty());
  }

  void FragmentIgnoresCaretAndSelection() {
    MainWindow form;
    QLineEdit* address_line = Box(form, "Text1");
    address_line->setText(QStringLiteral("abcdef"));
    // Selecting "bc" does not make the fragment replace it, and moving the caret to 0 does not
    // make the next one go there; both land at the end.
    address_line->setSelection(1, 2);
    Find<QPushButton>(form, "Command30")->click();
    QCOMPARE(address_line->text(), QStringLiteral("abcdef.ne"));
    address_line->setCursorPosition(0);
    Find<QPushButton>(form, "Command28")->click();
    QCOMPARE(address_line->text(), QStringLiteral("abcdef.newww."));
  }

  void ClearEmptiesTheAddressLineOnly() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    SetTerms(form, {"a", "b", "c"});
    Box(form, "Text1")->setText(QStringLiteral("http://x.example/"));
    // Command59 empties Text1 and leaves the three term boxes as they were.
    Click(form, "Command59");
    QCOMPARE(Box(form, "Text1")->text(), QString());
    QCOMPARE(Box(form, "Text2")->text() + Box(form, "Text3")->text() + Box(form, "Text4")->text(),
             QStringLiteral("abc"));
  }

  void ExecuteLaunchesTheLineUnchanged_data() {
    QTest::addColumn<QString>("line");
#ifdef Q_OS_WIN
    // Windows' shell hands on only what it can resolve, here http addresses.
    QTest::newRow("an address") << "http://a.example/";
    QTest::newRow("query kept") << "http://a.example/?q=a+b&r=%E6%A4%9C";
#else
    // Elsewhere even an empty line, a bare word and surrounding blanks are handed on untrimmed.
    QTest::newRow("empty") << "";
    QTest::newRow("a word") << "hello";
    QTest::newRow("blanks kept") << " http://a.example/ b ";
#endif
  }

  void ExecuteLaunchesTheLineUnchanged() {
    QFETCH(QString, line);
    MainWindow form;
    QVERIFY(ShowActive(form));
    Box(form, "Text1")->setText(line);
    Click(form, "Command34");
    // The log must hold exactly the line, and the line itself must stay unchanged.
    QTRY_COMPARE(log_.Lines(), QStringList{line});
    QCOMPARE(Box(form, "Text1")->text(), line);
  }

  // The launcher would take them for options of its own: nothing opens, and
  // the window says nothing, as for a launch that fails.
  void LineThatBeginsWithADashIsNotLaunched() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    // Each dashed line stays in Text1 and adds nothing to the log.
    for (const QString& line :
         {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("--manual")}) {
      Box(form, "Text1")->setText(line);
      Click(form, "Command34");
      QCOMPARE(Box(form, "Text1")->text(), line);
    }
    Box(form, "Text1")->setText(QStringLiteral("http://a.example/-h"));
    Click(form, "Command34");
    // A dash inside an address does not count; as the log was cleared in init, exactly one entry
    // here also proves the three dashed lines launched nothing.
    QTRY_COMPARE(log_.Lines(), QStringList{QStringLiteral("http://a.example/-h")});
    QVERIFY(form.isVisible());
  }

  void MissingLauncherLeavesTheWindowWorking() {
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    // An empty folder as PATH leaves no launcher program to find.
    qputenv("PATH", empty.path().toLocal8Bit());
    MainWindow form;
    QVERIFY(ShowActive(form));
    Box(form, "Text1")->setText(QStringLiteral("http://a.example/"));
    Click(form, "Command34");
    Click(form, "Command3");
    // PATH is restored right after the two clicks, before the checks.
    qputenv("PATH", path);
    QTest::qWait(50);
    QVERIFY(form.isVisible());
    // Even with the launch failing, the Google search still writes its address, here the all-empty
    // one since the fresh form's term boxes are empty.
    QCOMPARE(Box(form, "Text1")->text(),
             QString::fromStdString(kiven3::test::EngineCaseNamed("GoogleAllEmpty").address));
    Click(form, "Command59");
    QCOMPARE(Box(form, "Text1")->text(), QString());
#ifdef KIVEN3_FAKE_BROWSER
    // Windows' shell needs no launcher on PATH: both launches reach the fake
    // browser. Let them land before the next test reads the log.
    QTRY_COMPARE(log_.Lines().size(), qsizetype(2));
#endif
  }

  void HelpSendsF1ThenOpensTheHelpPage() {
    // With no arguments, the address for this build must be a local file ending in
    // /kiven3/help.htm.
    const QString help = kiven3::ui::HelpPageAddress();
    QVERIFY(help.startsWith(QStringLiteral("file:///")) &&
            help.endsWith(QStringLiteral("/kiven3/help.htm")));
    MainWindow form;
    QVERIFY(ShowActive(form));
    F1Counter counter;
    // Installed on the application, the filter sees key events for every object.
    qApp->installEventFilter(&counter);
    Box(form, "Text1")->setText(QStringLiteral("typed"));
    form.findChild<QAction*>(QStringLiteral("H1"))->trigger();
    QCOMPARE(counter.presses, 0);  // posted, not waited for
    // Right after triggering, the address line shows the help address in place of "typed".
    QCOMPARE(Box(form, "Text1")->text(), help);
    // The posted F1 arrives once the event loop runs, which QTRY_COMPARE lets happen.
    QTRY_COMPARE(counter.presses, 1);
#ifndef KIVEN3_FAKE_BROWSER
    QTRY_COMPARE(log_.Lines(), QStringList{help});
#else
    // Windows' shell opens a file address with the handler of .htm files,
    // not with the http browser that the fake stands in for.
    QTest::qWait(200);
    QCOMPARE(log_.Lines(), QStringList{});
#endif
    qApp->removeEventFilter(&counter);
  }

  void GuideAndPickerOpenOnceAndComeBackAfterClosing() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    // Command12 opens the guide; pressed twice, it still gives a single window, parentless and
    // deleted when closed.
    Click(form, "Command12");
    Click(form, "Command12");
    QCOMPARE(OpenWindows<EngineGuide>().size(), 1);
    QPointer<EngineGuide> guide = OpenWindows<EngineGuide>().value(0);
    QCOMPARE(guide->parentWidget(), nullptr);
    QVERIFY(guide->testAttribute(Qt::WA_DeleteOnClose));

    // Command14 does the same for the keyword picker.
    Click(form, "Command14");
    Click(form, "Command14");
    QCOMPARE(OpenWindows<KeywordPicker>().size(), 1);
    QPointer<KeywordPicker> picker = OpenWindows<KeywordPicker>().value(0);
    QCOMPARE(picker->parentWidget(), nullptr);

    // Shown again, the same window stays in use.
    form.OpenEngineGuide();
    QCOMPARE(OpenWindows<EngineGuide>().value(0), guide.data());

    // Closing destroys; the next click creates a fresh window, also when it
    // comes before the closed one is gone.
    guide->close();
    form.OpenEngineGuide();
    // The closed guide is deleted later from the event loop, so its pointer is polled until null,
    // while the reopened one is already visible.
    QTRY_VERIFY(guide.isNull());
    QCOMPARE(OpenWindows<EngineGuide>().size(), 1);
    picker->close();
    // Here the old picker is gone before the new one is asked for.
    QTRY_VERIFY(picker.isNull());
    form.OpenKeywordPicker();
    QCOMPARE(OpenWindows<KeywordPicker>().size(), 1);
  }

  void CloseBoxClosesTheMainWindowAlone() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    form.OpenEngineGuide();
    QPointer<EngineGuide> guide = OpenWindows<EngineGuide>().value(0);
    const int result = RunUntilQuit([&] {
      form.close();
      // The guide keeps the program running until it is closed too.
      QTimer::singleShot(50, guide, [&] {
        QVERIFY(guide->isVisible());
        guide->close();
      });
    });
    // Exit code 0 means the loop ended by itself once the guide, the last visible window, was
    // closed, not by the guard.
    QCOMPARE(result, 0);
    QVERIFY(!form.isVisible());
  }

  void ExitButtonEndsEverything() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    const OtherWindows others = OpenOtherWindows(form);
    Box(form, "Text1")->setText(QStringLiteral("http://a.example/"));
    // Command37 ends the loop with code 0, destroys the guide and the picker, hides the form and
    // empties the address line.
    QCOMPARE(RunUntilQuit([&] { Click(form, "Command37"); }), 0);
    QVERIFY(others.guide.isNull());
    QVERIFY(others.picker.isNull());
    QVERIFY(!form.isVisible());
    QCOMPARE(Box(form, "Text1")->text(), QString());
  }

  void ExitMenuEndsAtOnce() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    const OtherWindows others = OpenOtherWindows(form);
    Box(form, "Text1")->setText(QStringLiteral("kept"));
    // The m1a menu item also ends the loop and destroys the other windows, but unlike the button
    // it leaves the address line's text in place.
    QCOMPARE(RunUntilQuit([&] { form.findChild<QAction*>(QStringLiteral("m1a"))->trigger(); }), 0);
    QVERIFY(others.guide.isNull());
    QVERIFY(others.picker.isNull());
    QCOMPARE(Box(form, "Text1")->text(), QStringLiteral("kept"));
  }

 private:
  // Holds the lines the fake launcher received; init clears it.
  LaunchLog log_;
};

// QTEST_MAIN creates a full application, which the widgets here need.
QTEST_MAIN(MainWindowCommandsTest)
#include "main_window_commands_test.moc"
