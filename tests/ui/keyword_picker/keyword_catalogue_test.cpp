// The keyword catalogue against the table it was copied from, written out
// independently here: one row per category, slots separated by "|".
#include <QString>
#include <QStringList>
#include <QTest>

#include "ui/common/text.h"
#include "ui/keyword_picker/keyword_catalogue.h"

namespace kiven3::ui {

class KeywordCatalogueTest : public QObject {
  Q_OBJECT

 private slots:
  void Category_data();
  void Category();
  void OutsideTheTableThereIsNoCategory();
  void FullWidthLettersKeepTheirWidth();
};

// Each row's index is the category's 1-based number, and its keywords split on "|" into the ten
// slots with the empty ones included: "暮らし|住まい|便利|教育||||||" has nine separators, so it gives four
// names and six empty slots, with filled 4.
void KeywordCatalogueTest::Category_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("tab");
  QTest::addColumn<QString>("keywords");
  QTest::addColumn<int>("filled");
  struct Row {
    const char* tab;
    const char* keywords;
    int filled;
  };
  const Row rows[] = {
      {"ショッピング",
       "ショッピング|オリジナルグッズ|モール|本|インテリア|産地直送|雑貨|売ります|買います|"
       "オークション",
       10},
      {"ファッション", "ファッション|トレンド|コスメ|服|アクセサリー|||||", 5},
      {"フード", "フード|レシピ|お菓子|グルメ|ドリンク|||||", 5},
      {"暮らし", "暮らし|住まい|便利|教育||||||", 4},
      {"美容", "美容|健康|ヘルス|医院|ダイエット|ヒーリング||||", 6},
      {"子ども", "子ども|ママ|パパ|キッズ||||||", 4},
      {"コンピュター", "コンピュター|ソフト|ハード|インターネット||||||", 4},
      {"音楽", "音楽|映画|アーティスト|ジャンル|ＣＤ|ＭＰ3|ＭＩＤＩ|||", 7},
      {"旅行", "旅行|ガイド|海外旅行|国内旅行|温泉|||||", 5},
      {"レジャー", "レジャー|スポーツ|モーター|アウトドア||||||", 4},
      {"動物", "動物|ペット|昆虫|野生動物|病院|販売|ブリーダー|||", 7},
      {"アミューズメント", "アミューズメント|テーマパーク|ゲーム|懸賞|占い|演劇|漫画|ギャンブル||",
       8},
      {"メディア", "メディア|新聞|雑誌|テレビ|ラジオ|||||", 5},
      {"社会", "社会|政治|経済|ビジネス|福祉|ボランティア|役所|||", 7},
      {"カルチャー", "カルチャー|アート|伝統文化|雑学|文学|天文||||", 6},
      {"関東", "北海道|東北|北信越|関東|東海|近畿|中国四国|九州|沖縄|", 9},
  };
  int index = 1;
  for (const Row& row : rows) {
    QTest::addRow("%d %s", index, row.tab)
        << index << QString::fromUtf8(row.tab) << QString::fromUtf8(row.keywords) << row.filled;
    ++index;
  }
}

void KeywordCatalogueTest::Category() {
  QFETCH(int, index);
  QFETCH(QString, tab);
  QFETCH(QString, keywords);
  QFETCH(int, filled);

  // FindKeywordCategory takes that 1-based number and must return the entry at index - 1 of
  // KeywordCatalogue itself, not a copy.
  const KeywordCategory* category = FindKeywordCategory(index);
  QVERIFY(category != nullptr);
  QCOMPARE(category, &KeywordCatalogue[index - 1]);
  QCOMPARE(Text(category->tab_caption), tab);

  QStringList actual;
  int non_empty = 0;
  // Captions are compared in slot order with the empty ones kept, so a keyword shifted into a
  // neighbouring slot fails even when the set of names is unchanged.
  for (const auto caption : category->slot_captions) {
    actual << Text(caption);
    if (!caption.empty()) ++non_empty;
  }
  QCOMPARE(actual, keywords.split(QLatin1Char('|')));
  QCOMPARE(non_empty, filled);
}

void KeywordCatalogueTest::OutsideTheTableThereIsNoCategory() {
  // 0 and 17 lie just outside 1 to 16; -1, 256, -32768 and 32767 test the sign and the edges of
  // byte and 16-bit values.
  for (const int index : {0, 17, -1, 256, -32768, 32767}) {
    QVERIFY2(FindKeywordCategory(index) == nullptr, qPrintable(QString::number(index)));
  }
}

// Full-width and half-width forms look alike in a table; pin the code points.
void KeywordCatalogueTest::FullWidthLettersKeepTheirWidth() {
  // Index 7 is the eighth category, 音楽; its slots 4 to 6 are ＣＤ, ＭＰ3 and ＭＩＤＩ, where only the 3 is
  // a half-width digit.
  const auto& music = KeywordCatalogue[7].slot_captions;
  QCOMPARE(Text(music[4]), QString::fromUtf16(u"\uFF23\uFF24"));
  QCOMPARE(Text(music[5]), QString::fromUtf16(u"\uFF2D\uFF30\u0033"));
  QCOMPARE(Text(music[6]), QString::fromUtf16(u"\uFF2D\uFF29\uFF24\uFF29"));
}

}  // namespace kiven3::ui

// Only data and Text conversions are tested, so the test runs without a QApplication.
QTEST_APPLESS_MAIN(kiven3::ui::KeywordCatalogueTest)
#include "keyword_catalogue_test.moc"
