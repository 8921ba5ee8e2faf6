#include "ui/engine_guide/engine_guide.h"

#include <QListWidget>
#include <QString>
#include <array>
#include <iterator>
#include <string_view>

#include "ui/common/layout_builder.h"
#include "ui/engine_guide/engine_guide_layout.h"

namespace kiven3::ui {
namespace {

namespace layout = engine_guide_layout;

// Line 7: its text, then 91 ideographic spaces (U+3000): 120 characters in all.
constexpr char16_t kLine7[] =
    u"多数の情報が表示されるため、求める情報を探すのに苦労する。"
    u"　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　"
    u"　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　";
static_assert(std::size(kLine7) - 1 == 120);

// The explanation, broken at fixed points; each line is one list item.
constexpr std::array<std::u16string_view, 15> kEngineGuideLines{
    u"●ロボット型：Ｇｏｏｇｌｅ系",
    u"その名の通り、定期的にwebページを巡回するロボットと呼ばれるソフトウェアを実行し、web",
    u"ページのデータを検索エンジンデータベースに蓄積します。そして入力されたキーワードを元",
    u"に、最もふさわしいと判断された情報から順に表示します。",
    u"メリットは、サイト単位でなくページ単位で情報を蓄積する、つまり検索する場所はwebページ",
    u"そのものになるので、検索キーワードに一致したページを探せる。 デメリットは、検索結果に",
    kLine7,
    u"●ディレクトリー型：yahoo！ｊａｐａｎ系Yahoo！Japan、フレッシュアイがこのディレクトリー型エ",
    u"ンジンを使用しています。こちらはサイトの編集者がサイトを閲覧し、サイトの説明を付け加え",
    u"カテゴリー別に分類して検索エンジンデータベースに登録します。ユーザーは検索キーワード",
    u"を入力し、ツリーをたどって求めるサイトを探します。",
    u"メリットは、人の手により分類、厳選されているので、有益な情報を見つけやすい。 ",
    u"デメリットは、 サイト単位で登録されているので、実際にwebページ上のページを検索できない。",
    u"人の手で登録しているため、情報量の絶対値が少ない。 ",
    u"●最新検索エンジン：中国製で検索に掛かる時間がもっとも早い。",
};

}  // namespace

EngineGuide::EngineGuide(QWidget* parent) : QWidget(parent) {
  SetUpWindow(this, layout::kWindow);

  LayoutBuilder controls(this, layout::kWindow);
  BuildLayout(controls, layout::kControls,
              [](const layout::Control&, QWidget* parent) { return new QListWidget(parent); });
  auto* list = controls.Find<QListWidget>(Named(layout::kControls, "List1"));
  list->setSortingEnabled(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Long lines are cut off at the edge, not shortened with an ellipsis.
  list->setTextElideMode(Qt::ElideNone);
  for (const auto line : kEngineGuideLines) list->addItem(Text(line));
  // No current line either: otherwise the view makes line 1 current when it
  // takes the focus and draws it much like a selected line.
  list->setCurrentIndex(QModelIndex());
  list->setFocus();
}

}  // namespace kiven3::ui
