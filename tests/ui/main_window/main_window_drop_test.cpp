// Keyword drops, delivered to the window as the platform delivers them, so
// the window's own routing decides which control gets them.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QWindow>
#include <memory>

#include "main_window_test_support.h"
#include "tests/support/engine_cases.h"
#include "ui/common/keyword_drag.h"
#include "ui/common/look.h"

using kiven3::ui::MainWindow;
using kiven3::ui::MakeKeywordMimeData;
using kiven3::ui::testing::Find;
using kiven3::ui::testing::ShowActive;

namespace {

// Offering both copy and move leaves the action to the target's choice.
constexpr Qt::DropActions kActions = Qt::CopyAction | Qt::MoveAction;

// Drags the data over the centre of the named control and releases it;
// true when the drop was accepted.
bool DropOn(MainWindow& form, const char* name, QMimeData* data) {
  // Events go to the QWindow, which shares the form's coordinates, so the control's centre is
  // mapped into form coordinates and the window's own routing finds the control under that point.
  QWidget* target = Find(form, name);
  const QPoint at = target->mapTo(&form, target->rect().center());
  QWindow* window = form.windowHandle();
  QDragEnterEvent enter(at, kActions, data, Qt::LeftButton, Qt::NoModifier);
  // Enter, move and drop are sent in that order, as during a real drag.
  QCoreApplication::sendEvent(window, &enter);
  QDragMoveEvent move(at, kActions, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &move);
  QDropEvent drop(QPointF(at), kActions, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &drop);
  // A drop counts as taken only if the drop event itself ends accepted.
  return drop.isAccepted();
}

// Text of the named line edit.
QString TextOf(const MainWindow& form, const char* name) {
  return Find<QLineEdit>(form, name)->text();
}

}  // namespace

class MainWindowDropTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { kiven3::ui::SetUpApplication(); }

  void KeywordReplacesTheBoxText_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keyword");
    for (const char* box : {"Text2", "Text3", "Text4"}) {
      QTest::addRow("%s", box) << box << QStringLiteral("ホテル");
    }
    // Full-width letters, digits and blank arrive as they are, with no narrowing.
    QTest::newRow("full-width kept") << "Text3" << QStringLiteral("ＡＢＣ１２３　ｘ");
    // A label with no text empties the box it lands on.
    QTest::newRow("empty slot empties") << "Text4" << QString();
  }

  void KeywordReplacesTheBoxText() {
    QFETCH(QString, box);
    QFETCH(QString, keyword);
    MainWindow form;
    QVERIFY(ShowActive(form));
    for (const char* name : {"Text2", "Text3", "Text4"}) {
      Find<QLineEdit>(form, name)->setText(QStringLiteral("before"));
    }
    // Part of the text is selected, yet the drop replaces all of it.
    Find<QLineEdit>(form, box.toLatin1())->setSelection(1, 2);
    // The drag refers to this label, not to a copy of its text.
    QLabel source(QStringLiteral("stale"));
    std::unique_ptr<QMimeData> data(MakeKeywordMimeData(&source));
    source.setText(keyword);  // read when it lands, not when the drag began
    QVERIFY(DropOn(form, box.toLatin1(), data.get()));
    QCOMPARE(TextOf(form, box.toLatin1()), keyword);
    // Label2 receives the dropped keyword too.
    QCOMPARE(Find<QLabel>(form, "Label2")->text(), keyword);
    for (const char* name : {"Text2", "Text3", "Text4"}) {
      if (box != QLatin1String(name)) QCOMPARE(TextOf(form, name), QStringLiteral("before"));
    }
    QCOMPARE(TextOf(form, "Text1"), QString());
    // Label2 stays hidden under Text2.
    QWidget* label2 = Find(form, "Label2");
    QWidget* client = form.centralWidget();
    // The widget under Label2's centre is Text2, so Label2 stays covered.
    QCOMPARE(client->childAt(label2->mapTo(client, label2->rect().center())), Find(form, "Text2"));
  }

  void SameKeywordInTwoBoxesSearchesTwice() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    const kiven3::test::EngineCase& search = kiven3::test::EngineCaseNamed("BaiduSameTermTwice");
    QLabel source(QString::fromStdString(search.terms[0]));
    std::unique_ptr<QMimeData> data(MakeKeywordMimeData(&source));
    // The same drag data dropped on Text2 and Text4 puts the term in both, giving the address the
    // shared case expects for the same term twice.
    QVERIFY(DropOn(form, "Text2", data.get()));
    QVERIFY(DropOn(form, "Text4", data.get()));
    form.SearchWith(kiven3::SearchEngine::Baidu);
    QCOMPARE(TextOf(form, "Text1"), QString::fromStdString(search.address));
  }

  void EverythingElseRefusesKeywords_data() {
    QTest::addColumn<QString>("control");
    // The address line, engine and exit buttons, a label and frames all refuse a keyword, and
    // nothing on the form changes, Label2 keeping its initial text.
    for (const char* name :
         {"Text1", "Command3", "Command1", "Command37", "Label1_1", "Frame3", "Frame5", "Frame1"}) {
      QTest::addRow("%s", name) << name;
    }
  }

  void EverythingElseRefusesKeywords() {
    QFETCH(QString, control);
    MainWindow form;
    QVERIFY(ShowActive(form));
    Find<QLineEdit>(form, "Text1")->setText(QStringLiteral("line"));
    QLabel source(QStringLiteral("kw"));
    std::unique_ptr<QMimeData> data(MakeKeywordMimeData(&source));
    QVERIFY(!DropOn(form, control.toUtf8(), data.get()));
    QCOMPARE(TextOf(form, "Text1"), QStringLiteral("line"));
    QCOMPARE(TextOf(form, "Text2") + TextOf(form, "Text3") + TextOf(form, "Text4"), QString());
    QCOMPARE(Find<QLabel>(form, "Label2")->text(), QStringLiteral("Label2"));
  }

  void OutsideDragsAreRefused_data() {
    QTest::addColumn<QString>("box");
    // All four line edits, the address line included, refuse drags that did not come from this
    // program.
    for (const char* box : {"Text1", "Text2", "Text3", "Text4"}) QTest::addRow("%s", box) << box;
  }

  void OutsideDragsAreRefused() {
    QFETCH(QString, box);
    MainWindow form;
    QVERIFY(ShowActive(form));
    QMimeData plain;
    plain.setText(QStringLiteral("from another program"));
    QVERIFY(!DropOn(form, box.toLatin1(), &plain));
    // A keyword drag's type with a reference this process never handed out,
    // and one that names a label handed out, but by another process.
    QLabel handedOut(QStringLiteral("kw"));
    std::unique_ptr<QMimeData> real(MakeKeywordMimeData(&handedOut));
    // The real payload has the form "pid:id", so known_id is everything after the first colon.
    const QByteArray real_payload = real->data(QString::fromLatin1(kiven3::ui::kKeywordMimeType));
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    QVERIFY(real_payload.startsWith(pid + ':'));
    const QByteArray known_id = real_payload.mid(pid.size() + 1);
    for (const QByteArray& payload :
         {pid + ":999999",
          QByteArray::number(QCoreApplication::applicationPid() + 1) + ':' + known_id}) {
      QMimeData forged;
      forged.setData(QString::fromLatin1(kiven3::ui::kKeywordMimeType), payload);
      // On failure the message shows which forged payload was accepted.
      QVERIFY2(!DropOn(form, box.toLatin1(), &forged), payload.constData());
    }
    // After all three refusals the box is still empty and Label2 untouched.
    QCOMPARE(TextOf(form, box.toLatin1()), QString());
    QCOMPARE(Find<QLabel>(form, "Label2")->text(), QStringLiteral("Label2"));
  }

  void LabelGoneBeforeTheDrop() {
    MainWindow form;
    QVERIFY(ShowActive(form));
    auto source = std::make_unique<QLabel>(QStringLiteral("kw"));
    std::unique_ptr<QMimeData> data(MakeKeywordMimeData(source.get()));
    // The label is destroyed while its drag data lives on, so the drop must be refused and Text2
    // stay empty.
    source.reset();
    QVERIFY(!DropOn(form, "Text2", data.get()));
    QCOMPARE(TextOf(form, "Text2"), QString());
  }
};

QTEST_MAIN(MainWindowDropTest)
#include "main_window_drop_test.moc"
