// The keyword picker's fixed layout, in twips, as data.
#pragma once

#include <array>
#include <string_view>

#include "ui/common/layout_builder.h"
#include "ui/keyword_picker/keyword_catalogue.h"

namespace kiven3::ui::keyword_picker_layout {

inline constexpr WindowFrame kWindow{"Form3", "検索語句一覧", 5895, 2820};

enum class Kind {
  Panel,         // sunken, holds the keyword labels
  KeywordLabel,  // a keyword slot, filled from the catalogue
  TabStrip,      // one tab for each category
  Label,
};

struct Control {
  Placement place;
  Kind kind;
  std::string_view caption{};  // UTF-8
};

// Keyword slot n is the n-th keyword label row, named Label<n>: slots 1 to 5
// down the left column, 6 to 10 down the right one. The panel comes first in
// the tab order, so it holds the focus at opening; the tab strip overlaps the
// panel's top edge and is drawn over it.
// clang-format off
inline constexpr auto kControls = std::to_array<Control>({
    {{"Picture1", kWindow.name, 120, 360, 5652, 2052, 0, 0, kWindow.name}, Kind::Panel},
    {{"Label1", "Picture1", 240, 120, 1692, 252, 2, 0},                    Kind::KeywordLabel},
    {{"Label2", "Picture1", 240, 480, 1812, 252, 3, 1},                    Kind::KeywordLabel},
    {{"Label3", "Picture1", 240, 840, 1812, 252, 4, 2},                    Kind::KeywordLabel},
    {{"Label4", "Picture1", 240, 1200, 2052, 252, 5, 3},                   Kind::KeywordLabel},
    {{"Label5", "Picture1", 240, 1560, 2052, 252, 6, 4},                   Kind::KeywordLabel},
    {{"Label6", "Picture1", 2760, 120, 1695, 255, 7, 5},                   Kind::KeywordLabel},
    {{"Label7", "Picture1", 2760, 480, 1695, 255, 8, 6},                   Kind::KeywordLabel},
    {{"Label8", "Picture1", 2760, 840, 1575, 255, 9, 7},                   Kind::KeywordLabel},
    {{"Label9", "Picture1", 2760, 1200, 1575, 255, 10, 8},                 Kind::KeywordLabel},
    {{"Label10", "Picture1", 2760, 1560, 1575, 255, 11, 9},                Kind::KeywordLabel},
    {{"TabStrip1", kWindow.name, 120, 0, 5655, 375, 1, 2},                 Kind::TabStrip},
    {{"Label11", kWindow.name, 240, 2520, 5535, 255, 12, 1},               Kind::Label, "名称をマウスでポイントしキーワード入力ボックスへドラッグ＆ドロップ"},
});
// clang-format on
static_assert(CheckLayout(kControls, kWindow));

// Every slot has its label, Label1 to Label10 in slot order.
consteval bool KeywordLabelsFillTheSlots() {
  int slot = 0;
  for (const Control& control : kControls) {
    if (control.kind != Kind::KeywordLabel) continue;
    ++slot;
    const std::string_view number = control.place.name.substr(std::string_view("Label").size());
    int named = 0;
    for (const char digit : number) named = named * 10 + (digit - '0');
    if (named != slot) throw "keyword label rows must be Label1, Label2, ... in slot order";
  }
  if (slot != kKeywordSlotCount) throw "one keyword label row for each slot";
  return true;
}
static_assert(KeywordLabelsFillTheSlots());

}  // namespace kiven3::ui::keyword_picker_layout
