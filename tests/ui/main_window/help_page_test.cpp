// Where Help finds its page: beside the program's folder in an installed or
// build tree, inside a program folder, at the installed place, or at a web
// address set when building.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "ui/main_window/help_page.h"

namespace kiven3::ui {
namespace {

// Each test function lays out a small tree of files under one scratch root, then asks
// HelpPageCandidates and HelpPageAddress where the help page is, passing folders inside that root
// in place of the real program folder and installed place.
class HelpPageTest : public QObject {
  Q_OBJECT

 private:
  // One scratch root serves every row and function; FindsThePageAsAFileAddress wipes and recreates
  // it per row, so files from one row cannot decide another.
  QTemporaryDir dir_;

  // Creates any missing parent folders, writes a tiny HTML marker and returns the file's canonical
  // path, or an empty string when the file cannot be opened for writing.
  QString Put(const QString& relative) {
    const QString path = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write("<!DOCTYPE html>");
    // The canonical form resolves symbolic links in the temporary location, so it matches the
    // canonical root that the expected addresses are built from.
    return QFileInfo(path).canonicalFilePath();
  }

 private slots:
  void FindsThePageAsAFileAddress_data() {
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QStringList>("present");  // files made below the scratch root
    QTest::addColumn<QString>("program_dir");
    QTest::addColumn<QString>("expected");  // below the root, or a whole address

    const QStringList none;
    // A program in usr/bin finds the page in share/kiven3 under the parent of its folder,
    // usr/share/kiven3/help.htm.
    QTest::newRow("installed tree") << "" << QStringList{"usr/share/kiven3/help.htm"} << "usr/bin"
                                    << "usr/share/kiven3/help.htm";
    QTest::newRow("build tree") << "" << QStringList{"build/share/kiven3/help.htm"} << "build/app"
                                << "build/share/kiven3/help.htm";
    // The page may also sit inside the program folder itself: kiven3 finds
    // kiven3/share/kiven3/help.htm.
    QTest::newRow("program folder") << "" << QStringList{"kiven3/share/kiven3/help.htm"} << "kiven3"
                                    << "kiven3/share/kiven3/help.htm";
    // With both layouts present, p/share beside p/bin is chosen over p/bin/share.
    QTest::newRow("beside wins over inside")
        << "" << QStringList{"p/share/kiven3/help.htm", "p/bin/share/kiven3/help.htm"} << "p/bin"
        << "p/share/kiven3/help.htm";
    QTest::newRow("moved program uses the installed page")
        << "" << QStringList{"installed/help.htm"} << "elsewhere/bin"
        << "installed/help.htm";
    QTest::newRow("nothing found: still the installed place") << "" << none << "elsewhere/bin"
                                                              << "installed/help.htm";
    // A non-empty configured address comes back exactly as given, not turned into a file address.
    QTest::newRow("web address wins") << "https://help.example/kiven3/help.htm"
                                      << QStringList{"usr/share/kiven3/help.htm"} << "usr/bin"
                                      << "https://help.example/kiven3/help.htm";
  }

  void FindsThePageAsAFileAddress() {
    QFETCH(QString, configured);
    QFETCH(QStringList, present);
    QFETCH(QString, program_dir);
    QFETCH(QString, expected);
    QVERIFY(dir_.isValid());
    // Removing and remaking the root empties it, so only this row's present files exist.
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
    for (const QString& file : present) QVERIFY(!Put(file).isEmpty());
    // The program folder exists in every row, even when no page is put under it.
    QDir().mkpath(dir_.filePath(program_dir));

    const QString address = HelpPageAddress(
        configured,
        HelpPageCandidates(dir_.filePath(program_dir), dir_.filePath("installed/help.htm")));
    if (!configured.isEmpty()) {
      QCOMPARE(address, expected);
      return;
    }
    // The expected value is the canonical root plus the relative path, turned into a fully
    // percent-encoded file URL.
    const QString root = QFileInfo(dir_.path()).canonicalFilePath();
    QCOMPARE(address, QUrl::fromLocalFile(root + "/" + expected).toString(QUrl::FullyEncoded));
    // An absolute local path gives an empty host, hence three slashes.
    QVERIFY(address.startsWith("file:///"));
  }

  void AddressOfAPathWithBlanksAndJapaneseIsEscaped() {
    // The page sits beside "検索 help/bin", and the installed place "/nowhere" does not exist, so
    // only the beside candidate can match.
    const QString file = Put(QStringLiteral("検索 help/share/kiven3/help.htm"));
    const QString address = HelpPageAddress(
        QString(), HelpPageCandidates(dir_.filePath(QStringLiteral("検索 help/bin")), "/nowhere"));
    // Decoding the address back must give exactly the canonical path Put returned.
    QCOMPARE(QUrl(address).toLocalFile(), file);
    // The blank must appear percent-encoded, never as a literal space.
    QVERIFY(!address.contains(' '));
  }
};

}  // namespace
}  // namespace kiven3::ui

// Runs with a core application only, as nothing here opens a window.
QTEST_GUILESS_MAIN(kiven3::ui::HelpPageTest)
#include "help_page_test.moc"
