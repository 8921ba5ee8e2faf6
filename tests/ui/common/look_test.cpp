// The fonts name one family instead of their whole list, to spare fontconfig
// work at start-up; the text must still come out in the face Qt would take
// from the whole list.
#include <QFontInfo>
#include <QGuiApplication>
#include <QtTest>

#include "ui/common/look.h"

using namespace kiven3::ui;

class LookTest : public QObject {
  Q_OBJECT

 private slots:
  void FontsUseTheFaceTheirListGives_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("default") << DefaultFont() << UiGothicFamilies();
    QTest::newRow("gothic 9.75") << GothicFont(9.75) << GothicFamilies();
    QTest::newRow("gothic 11.25") << GothicFont(11.25) << GothicFamilies();
  }

  void FontsUseTheFaceTheirListGives() {
    QFETCH(QFont, font);
    QFETCH(QStringList, list);
    QFont whole = font;
    whole.setFamilies(list);
    const QString face = QFontInfo(whole).family();
    QCOMPARE(QFontInfo(font).family(), face);
    QCOMPARE(QFontInfo(font).pixelSize(), QFontInfo(whole).pixelSize());
    if (list.contains(face, Qt::CaseInsensitive)) {
      QCOMPARE(font.families().size(), 1);  // the saving the single name is for
    } else {
      QCOMPARE(font.families(), list);  // nothing listed is installed: keep falling back
    }
  }
};

QTEST_MAIN(LookTest)
#include "look_test.moc"
