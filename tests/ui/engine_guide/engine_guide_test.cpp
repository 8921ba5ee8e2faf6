// The engine guide: its fifteen lines character for character, and the list
// a reader scrolls through.
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include "ui/common/twips.h"
#include "ui/engine_guide/engine_guide.h"

namespace kiven3::ui {
namespace {

// Finds the list by its object name List1; a missing list gives nullptr, which only Layout checks
// before using it.
QListWidget* List(const EngineGuide& form) {
  return form.findChild<QListWidget*>(QStringLiteral("List1"));
}

}  // namespace

class EngineGuideTest : public QObject {
  Q_OBJECT

 private slots:
  void Layout();
  void Lines_data();
  void Lines();
  void OpensWithTheFocusInTheListAndNothingSelected();
  void ScrollsDownToTheLastLine();
};

void EngineGuideTest::Layout() {
  EngineGuide form;
  QCOMPARE(form.windowTitle(), QStringLiteral("エンジンの特徴"));
  QVERIFY(form.isWindow());
  QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
  // The form's size is checked in twips through Twips, the same measure the list's rectangle uses
  // below.
  QCOMPARE(form.size(), QSize(Twips(7410), Twips(2610)));

  QListWidget* list = List(form);
  QVERIFY(list != nullptr);
  QCOMPARE(list->geometry(), TwipsRect(120, 0, 7395, 2400));
  // The list starts 120 twips in and is 7395 wide, so it ends at 7515 twips on a form 7410 wide,
  // and its right edge lies past the form.
  QVERIFY(list->geometry().right() >= form.width());  // right border cut off
  QVERIFY(!list->isSortingEnabled());
  QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
  QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void EngineGuideTest::Lines_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("text");
  // The seventh line ends in 91 copies of the character 0x3000, so its trailing padding is matched
  // as well.
  const QString lines[] = {
      QStringLiteral("●ロボット型：Ｇｏｏｇｌｅ系"),
      QStringLiteral(
          "その名の通り、定期的にwebページを巡回するロボットと呼ばれるソフトウェアを実行し、web"),
      QStringLiteral(
          "ページのデータを検索エンジンデータベースに蓄積します。そして入力されたキーワードを元"),
      QStringLiteral("に、最もふさわしいと判断された情報から順に表示します。"),
      QStringLiteral(
          "メリットは、サイト単位でなくページ単位で情報を蓄積する、つまり検索する場所はwebページ"),
      QStringLiteral(
          "そのものになるので、検索キーワードに一致したページを探せる。 デメリットは、検索結果に"),
      QStringLiteral("多数の情報が表示されるため、求める情報を探すのに苦労する。") +
          QString(91, QChar(0x3000)),
      QStringLiteral("●ディレクトリー型：yahoo！ｊａｐａｎ系Yahoo！Japan、"
                     "フレッシュアイがこのディレクトリー型エ"),
      QStringLiteral(
          "ンジンを使用しています。こちらはサイトの編集者がサイトを閲覧し、サイトの説明を付け加え"),
      QStringLiteral(
          "カテゴリー別に分類して検索エンジンデータベースに登録します。ユーザーは検索キーワード"),
      QStringLiteral("を入力し、ツリーをたどって求めるサイトを探します。"),
      QStringLiteral(
          "メリットは、人の手により分類、厳選されているので、有益な情報を見つけやすい。 "),
      QStringLiteral("デメリットは、 "
                     "サイト単位で登録されているので、実際にwebページ上のページを検索できない。"),
      QStringLiteral("人の手で登録しているため、情報量の絶対値が少ない。 "),
      QStringLiteral("●最新検索エンジン：中国製で検索に掛かる時間がもっとも早い。"),
  };
  int row = 0;
  for (const QString& line : lines) {
    QTest::addRow("line %d", row + 1) << row << line;
    ++row;
  }
}

void EngineGuideTest::Lines() {
  QFETCH(int, row);
  QFETCH(QString, text);
  EngineGuide form;
  QListWidget* list = List(form);
  // Checking the count of 15 first means a lost or added line fails here, before item(row) can be
  // read past the end.
  QCOMPARE(list->count(), 15);
  // QCOMPARE on QString reports the first differing character.
  QCOMPARE(list->item(row)->text(), text);
}

void EngineGuideTest::OpensWithTheFocusInTheListAndNothingSelected() {
  EngineGuide form;
  form.show();
  // Waiting for the window to become active lets it take the keyboard focus before focusWidget is
  // read.
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QListWidget* list = List(form);
  QCOMPARE(QApplication::focusWidget(), list);
  QVERIFY(list->selectedItems().isEmpty());
  // A current row of -1 means no line is current, so nothing starts out highlighted.
  QCOMPARE(list->currentRow(), -1);
  QCOMPARE(list->verticalScrollBar()->value(), 0);
  QVERIFY(!list->horizontalScrollBar()->isVisible());
  QVERIFY(list->verticalScrollBar()->isVisible());

  // The keyboard still reaches the first line.
  QTest::keyClick(list, Qt::Key_Down);
  // From no current row, one press of Down moves the current row to 0.
  QCOMPARE(list->currentRow(), 0);

  // A selection is one line and stays within the list.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(2)).center());
  // A click at the centre of the third line selects that one line and leaves the count at 15.
  QCOMPARE(list->selectedItems().size(), 1);
  QCOMPARE(list->count(), 15);
}

void EngineGuideTest::ScrollsDownToTheLastLine() {
  EngineGuide form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  QListWidget* list = List(form);
  // Sets the scroll bar to its maximum and lets pending events run so the view scrolls before the
  // item rectangles are read; the last line, item 14, must then be wholly visible and the first
  // line wholly hidden.
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  QCoreApplication::processEvents();
  QVERIFY(list->viewport()->rect().contains(list->visualItemRect(list->item(14))));
  QVERIFY(!list->viewport()->rect().intersects(list->visualItemRect(list->item(0))));
}

}  // namespace kiven3::ui

QTEST_MAIN(kiven3::ui::EngineGuideTest)
#include "engine_guide_test.moc"
