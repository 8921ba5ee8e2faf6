// The constant table of keyword categories shown by the picker.
#pragma once

#include <array>
#include <string_view>

namespace kiven3::ui {

inline constexpr int kKeywordCategoryCount = 16;
inline constexpr int kKeywordSlotCount = 10;

// One tab of the picker. Empty slots hold the empty text and only trail.
struct KeywordCategory {
  std::u16string_view tab_caption;
  std::array<std::u16string_view, kKeywordSlotCount> slot_captions;
};

// The categories in tab order; the category with index k (1-based) is
// KeywordCatalogue[k - 1]. The last tab reads "関東" although its slots list
// every region, so tab captions are kept apart from the slots.
inline constexpr std::array<KeywordCategory, kKeywordCategoryCount> KeywordCatalogue{{
    {u"ショッピング",
     {u"ショッピング", u"オリジナルグッズ", u"モール", u"本", u"インテリア", u"産地直送", u"雑貨",
      u"売ります", u"買います", u"オークション"}},
    {u"ファッション", {u"ファッション", u"トレンド", u"コスメ", u"服", u"アクセサリー"}},
    {u"フード", {u"フード", u"レシピ", u"お菓子", u"グルメ", u"ドリンク"}},
    {u"暮らし", {u"暮らし", u"住まい", u"便利", u"教育"}},
    {u"美容", {u"美容", u"健康", u"ヘルス", u"医院", u"ダイエット", u"ヒーリング"}},
    {u"子ども", {u"子ども", u"ママ", u"パパ", u"キッズ"}},
    {u"コンピュター", {u"コンピュター", u"ソフト", u"ハード", u"インターネット"}},
    {u"音楽", {u"音楽", u"映画", u"アーティスト", u"ジャンル", u"ＣＤ", u"ＭＰ3", u"ＭＩＤＩ"}},
    {u"旅行", {u"旅行", u"ガイド", u"海外旅行", u"国内旅行", u"温泉"}},
    {u"レジャー", {u"レジャー", u"スポーツ", u"モーター", u"アウトドア"}},
    {u"動物", {u"動物", u"ペット", u"昆虫", u"野生動物", u"病院", u"販売", u"ブリーダー"}},
    {u"アミューズメント",
     {u"アミューズメント", u"テーマパーク", u"ゲーム", u"懸賞", u"占い", u"演劇", u"漫画",
      u"ギャンブル"}},
    {u"メディア", {u"メディア", u"新聞", u"雑誌", u"テレビ", u"ラジオ"}},
    {u"社会", {u"社会", u"政治", u"経済", u"ビジネス", u"福祉", u"ボランティア", u"役所"}},
    {u"カルチャー", {u"カルチャー", u"アート", u"伝統文化", u"雑学", u"文学", u"天文"}},
    {u"関東",
     {u"北海道", u"東北", u"北信越", u"関東", u"東海", u"近畿", u"中国四国", u"九州", u"沖縄"}},
}};

// The category with the 1-based index, or nullptr outside 1 to 16.
constexpr const KeywordCategory* FindKeywordCategory(int index) {
  if (index < 1 || index > kKeywordCategoryCount) return nullptr;
  return &KeywordCatalogue[static_cast<std::size_t>(index - 1)];
}

}  // namespace kiven3::ui
