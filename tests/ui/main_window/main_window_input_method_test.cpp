// Compositions and commits as input methods deliver them, in the orders seen
// from fcitx5 and IBus: what a box holds after the focus moves mid-way.
#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "main_window_test_support.h"
#include "ui/common/look.h"

using kiven3::ui::MainWindow;
using kiven3::ui::testing::Find;
using kiven3::ui::testing::ShowActive;

namespace {

// One scripted action of an input method: give a box the focus, show a composition (preedit) in
// it, or commit text to it. `box` is the object name looked up in the form, and `text` is UTF-8;
// Focus steps never read it, which is why it defaults to empty.
struct Step {
  enum Kind { Focus, Preedit, Commit } kind;
  const char* box;
  const char* text = "";
};
using Steps = std::vector<Step>;

// Replays the steps in order. Each event is sent straight to the named box with sendEvent, not to
// whichever box has the focus, so a late commit reaches the box the input method aimed at even
// after the focus has moved away.
void Run(MainWindow& form, const Steps& steps) {
  for (const Step& step : steps) {
    auto* box = Find<QLineEdit>(form, step.box);
    const QString text = QString::fromUtf8(step.text);
    if (step.kind == Step::Focus) {
      // A focus step sends no input method event; the later steps see only the changed focus.
      box->setFocus(Qt::MouseFocusReason);
      continue;
    }
    // A preedit event carries the composition with no attributes. A commit event carries an empty
    // preedit plus the commit string, so the same event also ends any composition still shown in
    // that box.
    QInputMethodEvent event(step.kind == Step::Preedit ? text : QString(), {});
    if (step.kind == Step::Commit) event.setCommitString(text);
    QCoreApplication::sendEvent(box, &event);
  }
}

}  // namespace

// Registers Steps as a metatype so that a QTest data column can hold it and QFETCH can read it
// back.
Q_DECLARE_METATYPE(Steps)

class MainWindowInputMethodTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { kiven3::ui::SetUpApplication(); }

  void CompositionStaysInItsBox_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QStringList>("texts");  // Text2, Text3, Text4, Text1
    const char* kana = "にほｎ";
    // The composition starts in Text2, then the commit arrives in Text1 after the focus has moved.
    // The expected result is the word in Text2 and nothing in Text1.
    QTest::newRow("committed late into the address line") << Steps{{Step::Focus, "Text2"},
                                                                   {Step::Preedit, "Text2", kana},
                                                                   {Step::Focus, "Text1"},
                                                                   {Step::Commit, "Text1", kana}}
                                                          << QStringList{kana, "", "", ""};
    // The word lands in Text2 and is then committed a second time into Text1; only the copy in
    // Text2 may remain.
    QTest::newRow("committed into its box, then once more into the address line")
        << Steps{{Step::Focus, "Text2"},
                 {Step::Preedit, "Text2", kana},
                 {Step::Commit, "Text2", kana},
                 {Step::Focus, "Text1"},
                 {Step::Commit, "Text1", kana}}
        << QStringList{kana, "", "", ""};
    // A late commit of Text4's composition arrives in Text3 and must end up in Text4. Text3's own
    // composition う, committed as うみ, must then leave exactly うみ in Text3.
    QTest::newRow("committed late into the next term box")
        << Steps{{Step::Focus, "Text4"},         {Step::Preedit, "Text4", "やま"},
                 {Step::Focus, "Text3"},         {Step::Commit, "Text3", "やま"},
                 {Step::Preedit, "Text3", "う"}, {Step::Commit, "Text3", "うみ"}}
        << QStringList{"", "うみ", "やま", ""};
    // Baseline: a commit into the box that composed it, followed by a plain focus move, leaves
    // nothing stray anywhere.
    QTest::newRow("committed into its box only") << Steps{{Step::Focus, "Text2"},
                                                          {Step::Preedit, "Text2", kana},
                                                          {Step::Commit, "Text2", kana},
                                                          {Step::Focus, "Text1"}}
                                                 << QStringList{kana, "", "", ""};
    // The same text composed afresh in a second box is a new word and must be kept. Comparing the
    // text with the last commit alone would therefore wrongly drop it.
    QTest::newRow("the same word composed anew in another box")
        << Steps{{Step::Focus, "Text2"},         {Step::Preedit, "Text2", "か"},
                 {Step::Commit, "Text2", "か"},  {Step::Focus, "Text3"},
                 {Step::Preedit, "Text3", "か"}, {Step::Commit, "Text3", "か"}}
        << QStringList{"か", "か", "", ""};
    // A commit with no composition before it lands where it is sent, including Text1.
    QTest::newRow("a commit without composition") << Steps{{Step::Focus, "Text3"},
                                                           {Step::Commit, "Text3", "cd"},
                                                           {Step::Focus, "Text1"},
                                                           {Step::Commit, "Text1", "x"}}
                                                  << QStringList{"", "cd", "", "x"};
  }

  // The form is shown and made active before the replay, because the focus steps need a visible
  // window to take effect.
  void CompositionStaysInItsBox() {
    QFETCH(Steps, steps);
    QFETCH(QStringList, texts);
    MainWindow form;
    QVERIFY(ShowActive(form));
    Run(form, steps);
    QStringList got;
    // Reads the boxes in the same order as the texts column: Text2, Text3, Text4, Text1.
    for (const char* box : {"Text2", "Text3", "Text4", "Text1"})
      got << Find<QLineEdit>(form, box)->text();
    QCOMPARE(got, texts);
  }

  // Asks each box directly whether it takes an input method, without showing the form or moving
  // the focus. Only Text1 must answer false.
  void OnlyTheTermBoxesTakeComposition() {
#ifdef _WIN32
    QSKIP("Windows closes the IME for the address line instead");
#endif
    MainWindow form;
    for (const char* box : {"Text2", "Text3", "Text4", "Text1"}) {
      QInputMethodQueryEvent query(Qt::ImEnabled);
      QCoreApplication::sendEvent(Find<QLineEdit>(form, box), &query);
      // QByteArray compares with the C string by content, so the expected value is false for Text1
      // and true for the other three boxes.
      QCOMPARE(query.value(Qt::ImEnabled).toBool(), QByteArray(box) != "Text1");
    }
  }
};

QTEST_MAIN(MainWindowInputMethodTest)
#include "main_window_input_method_test.moc"
