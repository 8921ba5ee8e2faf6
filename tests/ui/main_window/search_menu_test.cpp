// The "検索(&S)" menu of the real main window, with engines files written
// into a temporary config folder (XDG_CONFIG_HOME, or APPDATA on Windows):
// absent without engines, placed between Edit and Help, searching like the
// engine buttons through the fake launcher, and reporting errors once.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "main_window_test_support.h"

using kiven3::ui::MainWindow;
using kiven3::ui::testing::FakeEditServices;
using kiven3::ui::testing::Find;
using kiven3::ui::testing::LaunchLog;
using kiven3::ui::testing::ShowActive;

namespace {

// With no blank key, the terms are joined with "+" in the expected addresses, as in the euc-jp and
// utf-8 rows.
const QString kShop = QStringLiteral(
    "[[engine]]\n"
    "name = \"shop\"\n"
    "address = \"http://shop.example.jp/search.php?keyword={query}\"\n"
    "encoding = \"euc-jp\"\n");
// The blank "%20" goes between every two of the three boxes, so an empty box still adds one: two
// terms and an empty Text4 end in "%20".
const QString kWiki = QStringLiteral(
    "[[engine]]\n"
    "name = \"sjis-wiki\"\n"
    "address = \"https://wiki.example.jp/?cmd=search&word={query}\"\n"
    "encoding = \"shift_jis\"\n"
    "blank = \"%20\"\n");
// The name holds "&", which the menu item shows doubled as "R&&D" so it is not taken for a
// shortcut key; tests look the item up by that doubled text.
const QString kPercentU = QStringLiteral(
    "[[engine]]\n"
    "name = \"R&D\"\n"
    "address = \"http://u.example.jp/find?q={query}\"\n"
    "encoding = \"unicode-escape\"\n"
    "blank = \"+\"\n");
// The placeholder is inside the query string, so the trailing "&x=1" must survive the
// substitution.
const QString kUtf8 = QStringLiteral(
    "[[engine]]\n"
    "name = \"utf\"\n"
    "address = \"https://u.example.jp/s?q={query}&x=1\"\n"
    "encoding = \"utf-8\"\n");
const QString kBadScheme = QStringLiteral(
    "[[engine]]\n"
    "name = \"ftp\"\n"
    "address = \"ftp://files.example.jp/{query}\"\n"
    "encoding = \"utf-8\"\n");

// Separators become "-", so one list comparison checks both the items and where the separators
// fall.
QStringList Captions(const QList<QAction*>& actions) {
  QStringList captions;
  for (const QAction* action : actions) {
    captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
  }
  return captions;
}

}  // namespace

// Each slot opens a fresh MainWindow on the engines file it writes; the config folder, launch log
// and fake services live as long as the test object.
class SearchMenuTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir config_;
  // Its constructor sets KIVEN3_LAUNCH_LOG, which happens before any window exists.
  LaunchLog log_;
  FakeEditServices edit_;
  // Declared after edit_, so it is destroyed before the services it was built with.
  std::unique_ptr<MainWindow> window_;

  QString FilePath() const { return config_.filePath(QStringLiteral("kiven3/engines.toml")); }

  // nullptr: no file at all.
  void WriteFile(const QString* text) {
    // Removing first is what makes nullptr leave no file at all.
    QFile::remove(FilePath());
    if (text == nullptr) return;
    QFile file(FilePath());
    // QVERIFY returns from this function on failure, so nothing is written to a file that did not
    // open.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text->toUtf8());
  }

  // The file must be in place before construction: the window reads it then, and the assertions
  // check the menu right after Open. Replacing window_ destroys any earlier window.
  MainWindow& Open(const QString* text) {
    WriteFile(text);
    window_ = std::make_unique<MainWindow>(edit_);
    return *window_;
  }

  // Null whenever the window has no engines, which several tests rely on.
  QMenu* SearchMenu() const { return window_->findChild<QMenu*>(QStringLiteral("SearchMenu")); }

  // Exact text match, so a caption with "&" must be given doubled; returns null if nothing
  // matches.
  QAction* Item(const QString& caption) const {
    for (QAction* action : SearchMenu()->actions()) {
      if (action->text() == caption) return action;
    }
    return nullptr;
  }

  // Opens the menu as a user does, then closes it again.
  void OpenAndCloseMenu() {
    QMenu* menu = SearchMenu();
    // Making the menu's action active on the bar pops the menu up as a click would; errors are
    // only reported at this point.
    window_->menuBar()->setActiveAction(menu->menuAction());
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
    // Clears the bar's active action so the next call opens the menu afresh.
    window_->menuBar()->setActiveAction(nullptr);
  }

 private slots:
  // Runs once before every slot, so the config variable is set before the first MainWindow reads
  // it.
  void initTestCase() {
    QVERIFY(config_.isValid());
    QVERIFY(QDir(config_.path()).mkpath(QStringLiteral("kiven3")));
#ifdef _WIN32
    // APPDATA gets native separators; the error lines compared later also use the native form of
    // FilePath().
    qputenv("APPDATA", QDir::toNativeSeparators(config_.path()).toLocal8Bit());
#else
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
#endif
  }

  // The log and messages are shared by all slots; clearing them lets each test count from zero.
  void init() {
    log_.Clear();
    edit_.messages.clear();
  }

  // Drops the window so none outlives its test or sees the next test's file.
  void cleanup() { window_.reset(); }

  void MenuIsAbsentWithoutEngines_data() {
    QTest::addColumn<bool>("has_file");
    QTest::addColumn<QString>("text");
    QTest::newRow("no file") << false << QString();
    // An empty file and one with only comments must behave as no file: no menu and no message.
    QTest::newRow("empty file") << true << QString();
    QTest::newRow("only comments") << true << QStringLiteral("# engines to come\n");
  }
  void MenuIsAbsentWithoutEngines() {
    QFETCH(bool, has_file);
    QFETCH(QString, text);
    MainWindow& window = Open(has_file ? &text : nullptr);
    QCOMPARE(SearchMenu(), nullptr);
    QCOMPARE(Captions(window.menuBar()->actions()),
             (QStringList{QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("編集(&E)"),
                          QStringLiteral("ヘルプ(H)")}));
    QVERIFY(edit_.messages.isEmpty());
  }

  void MenuListsTheEnginesBetweenEditAndHelp() {
    const QString text = kShop + kWiki + kPercentU;
    MainWindow& window = Open(&text);
    QCOMPARE(Captions(window.menuBar()->actions()),
             (QStringList{QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("編集(&E)"),
                          QStringLiteral("検索(&S)"), QStringLiteral("ヘルプ(H)")}));
    // Engines keep file order; the reload item always comes last, after a separator.
    QCOMPARE(
        Captions(SearchMenu()->actions()),
        (QStringList{QStringLiteral("shop"), QStringLiteral("sjis-wiki"), QStringLiteral("R&&D"),
                     QStringLiteral("-"), QStringLiteral("エンジンファイルを再読み込み(&R)")}));
  }

  void ChoosingAnEngineSearchesLikeTheButtons_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("terms");
    QTest::addColumn<QString>("address");
    // The "+" signs in "C++" are percent-encoded, so they cannot be confused with the "+" blanks.
    QTest::newRow("euc-jp") << QStringLiteral("shop")
                            << QStringList{QStringLiteral("東京"), QStringLiteral("ﾎﾃﾙ"),
                                           QStringLiteral("C++")}
                            << QStringLiteral(
                                   "http://shop.example.jp/search.php?keyword="
                                   "%C5%EC%B5%FE+%8E%CE%8E%C3%8E%D9+C%2B%2B");
    QTest::newRow("shift_jis, blank %20")
        << QStringLiteral("sjis-wiki") << QStringList{QStringLiteral("検索"), QStringLiteral("ｱ")}
        << QStringLiteral("https://wiki.example.jp/?cmd=search&word=%8C%9F%8D%F5%20%B1%20");
    // The empty middle box leaves two blanks in a row, giving "++" between the first and third
    // terms.
    QTest::newRow("unicode-escape, blank +")
        << QStringLiteral("R&&D")
        << QStringList{QStringLiteral("C++"), QString(), QStringLiteral("\U00020BB7")}
        << QStringLiteral("http://u.example.jp/find?q=C%u002B%u002B++%uD842%uDFB7");
    // All three boxes empty still gives the two blanks, "++", before "&x=1".
    QTest::newRow("utf-8, empty boxes") << QStringLiteral("utf") << QStringList{}
                                        << QStringLiteral("https://u.example.jp/s?q=++&x=1");
  }
  void ChoosingAnEngineSearchesLikeTheButtons() {
    QFETCH(QString, engine);
    QFETCH(QStringList, terms);
    QFETCH(QString, address);
    const QString text = kShop + kWiki + kPercentU + kUtf8;
    MainWindow& window = Open(&text);
    // A typed address in Text1 shows that choosing an engine overwrites it with the built address.
    Find<QLineEdit>(window, "Text1")->setText(QStringLiteral("http://typed.example.jp/"));
    Find<QLineEdit>(window, "Text2")->setText(terms.value(0));
    Find<QLineEdit>(window, "Text3")->setText(terms.value(1));
    Find<QLineEdit>(window, "Text4")->setText(terms.value(2));
    QAction* item = Item(engine);
    QVERIFY(item != nullptr);
    item->trigger();
    QCOMPARE(Find<QLineEdit>(window, "Text1")->text(), address);
    // Text1 is set synchronously by trigger(), but the launcher writes the log from another
    // process, hence QTRY.
    QTRY_COMPARE(log_.Lines(), QStringList{address});
    QCOMPARE(Find<QLineEdit>(window, "Text2")->text(), terms.value(0));
  }

  void KeyboardChoosesAnEngine() {
    const QString text = kShop + kWiki;
    MainWindow& window = Open(&text);
    // The window must be active for the Alt+S shortcut to reach it.
    QVERIFY(ShowActive(window));
    Find<QLineEdit>(window, "Text2")->setText(QStringLiteral("ｱ"));
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(SearchMenu()->isVisible());
    // Down moves from the first engine to the second, so the wiki engine is the one chosen.
    QTest::keyClick(SearchMenu(), Qt::Key_Down);
    QTest::keyClick(SearchMenu(), Qt::Key_Return);
    // Text3 and Text4 are empty, so the address ends in two "%20" blanks.
    const QString address = QStringLiteral("https://wiki.example.jp/?cmd=search&word=%B1%20%20");
    QTRY_COMPARE(log_.Lines(), QStringList{address});
    QCOMPARE(Find<QLineEdit>(window, "Text1")->text(), address);
  }

  void ErrorsAreReportedOnceWhenTheMenuOpens_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("bad scheme") << kShop + kBadScheme << QStringList{QStringLiteral("shop")}
                                << QStringList{QStringLiteral(
                                       ":7: address must begin with \"http://\" or \"https://\"")};
    QTest::newRow("doubled name and unknown encoding")
        << kShop + kShop +
               QString(kWiki).replace(QStringLiteral("shift_jis"), QStringLiteral("sjis"))
        << QStringList{QStringLiteral("shop")}
        << QStringList{QStringLiteral(":6: the name \"shop\" is taken already (line 1)"),
                       QStringLiteral(":12: unknown encoding \"sjis\": use utf-8, euc-jp, "
                                      "shift_jis or unicode-escape")};
    QTest::newRow("built-in name")
        << QString(kShop).replace(QStringLiteral("\"shop\""), QStringLiteral("\"google\""))
        << QStringList{}
        << QStringList{QStringLiteral(":2: the name \"google\" belongs to a built-in engine")};
    // Only the line number is fixed here; the parser's wording after it is not compared.
    QTest::newRow("syntax error") << kShop + QStringLiteral("[[engine\n") << QStringList{}
                                  << QStringList{QStringLiteral(":5: ")};
  }
  void ErrorsAreReportedOnceWhenTheMenuOpens() {
    QFETCH(QString, text);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, errors);
    MainWindow& window = Open(&text);
    QVERIFY(ShowActive(window));
    QVERIFY(SearchMenu() != nullptr);
    // Nothing is shown when the window is built.
    QVERIFY(edit_.messages.isEmpty());  // not before the menu is opened
    OpenAndCloseMenu();
    QCOMPARE(edit_.messages.size(), 1);
    const QStringList lines = edit_.messages.front().split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0),
             QStringLiteral("エンジンファイルに誤りがあります。次の箇所は使われません。"));
    QCOMPARE(lines.size(), errors.size() + 2);
    for (qsizetype i = 0; i < errors.size(); ++i) {
      QVERIFY2(lines[i + 2].startsWith(QDir::toNativeSeparators(FilePath()) + errors[i]),
               qPrintable(lines[i + 2]));
    }
    // A second opening must not show the errors again.
    OpenAndCloseMenu();
    QCOMPARE(edit_.messages.size(), 1);
    QStringList items = Captions(SearchMenu()->actions());
    items.removeLast();                       // the reload item
    // With no engine kept the menu holds only the reload item, with no separator.
    if (!kept.isEmpty()) items.removeLast();  // its separator
    QCOMPARE(items, kept);
  }

  // However many errors, and however long, the box fits the screen with
  // its button: the first errors in full, then how many more there are.
  void ErrorMessageFitsTheScreen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("errors");
    QString many;
    int count = 0;
    // Grows the file to just under 1 << 20 (1,048,576) characters; all ASCII, so the UTF-8 byte
    // count is the same. count ends as the number of engines written.
    while (many.size() < (1 << 20) - 200) {
      many += QStringLiteral("[[engine]]\nname = \"e%1\"\naddress = \"ftp://x/{query}\"\n")
                  .arg(count++);
    }
    QTest::newRow("13,000 bad engines") << many << count;
    // One error on a very long key: its line must be shortened, as checked below.
    QTest::newRow("a key of 900,000 characters")
        << kShop + QStringLiteral("\"") + QString(900'000, QLatin1Char('k')) +
               QStringLiteral("\" = 1\n")
        << 1;
  }
  void ErrorMessageFitsTheScreen() {
    QFETCH(QString, text);
    QFETCH(int, errors);
    QVERIFY(text.toUtf8().size() <= (1 << 20));
    MainWindow& window = Open(&text);
    QVERIFY(ShowActive(window));
    OpenAndCloseMenu();
    QCOMPARE(edit_.messages.size(), 1);
    const QString message = edit_.messages.front();
    const QStringList lines = message.split(QLatin1Char('\n'));
    if (errors > 1) {
      QVERIFY(lines.size() > 4);
      const qsizetype shown = lines.size() - 3;
      QCOMPARE(lines.last(),
               QStringLiteral("ほか %1 件（すべての誤りは kiven3-url engines で表示できます）")
                   .arg(errors - shown));
      QVERIFY2(lines[2].endsWith(
                   QStringLiteral(":3: address must begin with \"http://\" or \"https://\"")),
               qPrintable(lines[2]));
    } else {
      QCOMPARE(lines.size(), 3);
      QVERIFY(lines[2].size() < 400);
    }
    // Laid out by Qt's own message box, as the user gets it.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("kiven3"), message, QMessageBox::Ok,
                    &window);
    box.show();
    const QRect screen = window.screen()->availableGeometry();
    QVERIFY2(box.frameGeometry().height() <= screen.height(),
             qPrintable(QString::number(box.frameGeometry().height())));
    QVERIFY(box.frameGeometry().width() <= screen.width());
    box.close();
  }

  // Rewrites the file under a running window and checks that each reload picks up the change.
  void ReloadFollowsTheFile() {
    MainWindow& window = Open(&kShop);
    QVERIFY(ShowActive(window));
    const QString changed = kWiki + kBadScheme;
    WriteFile(&changed);
    Item(QStringLiteral("エンジンファイルを再読み込み(&R)"))->trigger();
    QTRY_COMPARE(Captions(SearchMenu()->actions()).first(), QStringLiteral("sjis-wiki"));
    // The one good engine, the separator and the reload item: three entries.
    QCOMPARE(Captions(SearchMenu()->actions()).size(), 3);
    OpenAndCloseMenu();
    QCOMPARE(edit_.messages.size(), 1);
    // Reloaded again, the same errors are told again.
    Item(QStringLiteral("エンジンファイルを再読み込み(&R)"))->trigger();
    // Without letting the queued reload run, the menu would open on the old state and report
    // nothing new.
    QCoreApplication::processEvents();  // the reload is queued
    OpenAndCloseMenu();
    QCOMPARE(edit_.messages.size(), 2);
    // Without engines the menu goes, and the bar is as without a file.
    WriteFile(nullptr);
    Item(QStringLiteral("エンジンファイルを再読み込み(&R)"))->trigger();
    // With the file gone the menu is removed, leaving the three menus of a window opened without a
    // file.
    QTRY_COMPARE(SearchMenu(), nullptr);
    QCOMPARE(window.menuBar()->actions().size(), 3);
  }
};

// Builds the application and runs the private slots in order, calling init and cleanup around
// each.
QTEST_MAIN(SearchMenuTest)
#include "search_menu_test.moc"
