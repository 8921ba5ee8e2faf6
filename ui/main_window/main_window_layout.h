// The main window's fixed layout, in twips, as data: MainWindow builds its
// controls and menus from these tables in one place.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ui/common/layout_builder.h"
#include "ui/main_window/action.h"

namespace kiven3::ui::main_window_layout {

// The window itself; its client area lies below the menu bar.
inline constexpr WindowFrame kWindow{"Form1", "サーチエンジン起動 KIVEN 3", 5895, 5520};
inline constexpr int kClientLeft = 1410;  // client area's corner on the screen
inline constexpr int kClientTop = 1890;

enum class Kind {
  Frame,
  Label,
  TermBox,      // takes keyword drops
  AddressLine,  // refuses every drop
  Button,
};

enum class Font { Default, Gothic975, Gothic1125 };

enum class Cursor { Ordinary, SmallHand, LargeHand };

enum class Look {
  System,
  SearchArea,         // light green background
  SearchAreaTitled,   // light green background, blue caption
  AddressAreaTitled,  // light orange background, blue caption
  ButtonFace,         // the system's button face as background
  YellowFace,         // graphical button with a yellow face
};

// A row holds everything about its control: place, stacking, tab place,
// accessible-name source, look, what it does when used, and caption. A
// fragment button appends its own caption. Term boxes take keyword drops by
// their kind.
struct Control {
  Placement place;
  Kind kind;
  Font font;
  Cursor cursor;
  Look look;
  Action action;
  std::string_view caption;  // UTF-8
};

// The Label1 array's members Label1(0) to Label1(2) are named Label1_0 to
// Label1_2. Parents come before their children. Frames are opaque, so what
// lies over a frame must stack above it.
// clang-format off
inline constexpr auto kControls = std::to_array<Control>({
    {{"Frame3", kWindow.name, 120, 120, 5655, 3240, 15, 3},            Kind::Frame,       Font::Default,    Cursor::Ordinary,  Look::SearchAreaTitled,  {},                                           "語句を入力しＧｏｏｇｌｅ、Ｙａｈｏｏ、baidu百度から選んでください。"},
    {{"Label1_1", "Frame3", 120, 360, 1695, 255, 21, 2},               Kind::Label,       Font::Default,    Cursor::Ordinary,  Look::SearchArea,        {},                                           "検索語句１入力必要"},
    {{"Text2", kWindow.name, 1920, 360, 3600, 330, 0, 15, "Label1_1"}, Kind::TermBox,     Font::Default,    Cursor::Ordinary,  Look::System,            {},                                           ""},
    {{"Label1_0", "Frame3", 120, 720, 1695, 255, 20, 1},               Kind::Label,       Font::Default,    Cursor::Ordinary,  Look::SearchArea,        {},                                           "検索語句２なしでも可"},
    {{"Text3", "Frame3", 1800, 600, 3600, 330, 23, 7, "Label1_0"},     Kind::TermBox,     Font::Default,    Cursor::Ordinary,  Look::System,            {},                                           ""},
    {{"Label1_2", "Frame3", 120, 1080, 1695, 255, 22, 3},              Kind::Label,       Font::Default,    Cursor::Ordinary,  Look::SearchArea,        {},                                           "検索語句３なしでも可"},
    {{"Text4", "Frame3", 1800, 960, 3600, 330, 24, 8, "Label1_2"},     Kind::TermBox,     Font::Default,    Cursor::Ordinary,  Look::System,            {},                                           ""},
    {{"ロボット型", "Frame3", 120, 1440, 1800, 735, 18, 5},            Kind::Frame,       Font::Default,    Cursor::Ordinary,  Look::SearchArea,        {},                                           "ロボット型"},
    {{"Command3", "ロボット型", 120, 240, 1500, 375, 27, 0},           Kind::Button,      Font::Default,    Cursor::LargeHand, Look::System,            {Verb::SearchWith, SearchEngine::Google},     "Google"},
    {{"Frame5", "Frame3", 1920, 1440, 1800, 735, 19, 6},               Kind::Frame,       Font::Default,    Cursor::Ordinary,  Look::SearchArea,        {},                                           "ディレクトリー型"},
    {{"Command1", kWindow.name, 2160, 1800, 1500, 375, 4, 7},          Kind::Button,      Font::Gothic975,  Cursor::LargeHand, Look::System,            {Verb::SearchWith, SearchEngine::YahooJapan}, "Yahoo! Japan"},
    {{"Frame2", "Frame3", 3720, 1440, 1800, 735, 25, 9},               Kind::Frame,       Font::Default,    Cursor::Ordinary,  Look::SearchArea,        {},                                           "最新検索エンジン"},
    {{"Command2", "Frame2", 120, 240, 1500, 375, 26, 0},               Kind::Button,      Font::Default,    Cursor::LargeHand, Look::System,            {Verb::SearchWith, SearchEngine::Baidu},      "Bai du 百度"},
    {{"Command12", kWindow.name, 360, 2400, 1815, 375, 3, 6},          Kind::Button,      Font::Default,    Cursor::LargeHand, Look::System,            {Verb::OpenEngineGuide},                      "エンジンの特徴"},
    {{"Command14", "Frame3", 240, 2750, 3255, 375, 17, 4},             Kind::Button,      Font::Default,    Cursor::LargeHand, Look::System,            {Verb::OpenKeywordPicker},                    "検索語句をー覧から選んでドラッグ"},
    {{"Label2", "Frame3", 1920, 240, 852, 12, 16, 0},                  Kind::Label,       Font::Default,    Cursor::Ordinary,  Look::ButtonFace,        {},                                           "Label2"},
    {{"Frame1", kWindow.name, 120, 3480, 5655, 1455, 14, 0},           Kind::Frame,       Font::Default,    Cursor::Ordinary,  Look::AddressAreaTitled, {},                                           "ＵＲＬを入力後実行ボタンを押してください。"},
    {{"Text1", kWindow.name, 360, 3690, 5112, 345, 5, 8, "Frame1"},    Kind::AddressLine, Font::Gothic1125, Cursor::Ordinary,  Look::System,            {},                                           ""},
    {{"Command27", kWindow.name, 360, 4140, 912, 264, 2, 5},           Kind::Button,      Font::Gothic1125, Cursor::SmallHand, Look::System,            {Verb::AppendFragment},                       "http://"},
    {{"Command28", kWindow.name, 1320, 4140, 792, 264, 8, 10},         Kind::Button,      Font::Gothic1125, Cursor::SmallHand, Look::System,            {Verb::AppendFragment},                       "www."},
    {{"Command29", kWindow.name, 2640, 4140, 492, 264, 1, 4},          Kind::Button,      Font::Gothic1125, Cursor::SmallHand, Look::System,            {Verb::AppendFragment},                       ".co"},
    {{"Command30", kWindow.name, 3120, 4140, 492, 264, 9, 2},          Kind::Button,      Font::Gothic1125, Cursor::SmallHand, Look::System,            {Verb::AppendFragment},                       ".ne"},
    {{"Command32", kWindow.name, 3600, 4140, 820, 264, 7, 1},          Kind::Button,      Font::Gothic1125, Cursor::SmallHand, Look::System,            {Verb::AppendFragment},                       ".com"},
    {{"Command55", kWindow.name, 4440, 4140, 492, 264, 12, 13},        Kind::Button,      Font::Gothic1125, Cursor::SmallHand, Look::System,            {Verb::AppendFragment},                       ".or"},
    {{"Command31", kWindow.name, 4920, 4140, 492, 264, 6, 9},          Kind::Button,      Font::Gothic1125, Cursor::SmallHand, Look::System,            {Verb::AppendFragment},                       ".jp"},
    {{"Command59", kWindow.name, 600, 4560, 1400, 285, 13, 14},        Kind::Button,      Font::Gothic975,  Cursor::SmallHand, Look::System,            {Verb::ClearAddressLine},                     "消去再入力"},
    {{"Command34", kWindow.name, 3840, 4560, 1400, 285, 10, 11},       Kind::Button,      Font::Gothic975,  Cursor::SmallHand, Look::System,            {Verb::OpenAddressLine},                      "実行"},
    {{"Command37", kWindow.name, 2280, 5040, 1515, 312, 11, 12},       Kind::Button,      Font::Gothic975,  Cursor::SmallHand, Look::YellowFace,        {Verb::Exit},                                 "終了"},
});
// clang-format on
static_assert(CheckLayout(kControls, kWindow));

// Buttons have an action and nothing else has one; a fragment button's
// caption is its fragment.
consteval bool ActionsMatchKinds() {
  for (const Control& control : kControls) {
    if ((control.action.verb != Verb::None) != (control.kind == Kind::Button))
      throw "an action off a button, or a button without one";
    if (!control.action.fragment.empty()) throw "a fragment button appends its caption";
  }
  return true;
}
static_assert(ActionsMatchKinds());

// What using the control does, its fragment filled in.
constexpr Action ActionOf(const Control& control) {
  Action action = control.action;
  if (action.verb == Verb::AppendFragment) action.fragment = control.caption;
  return action;
}

// The menu tree; an item without a parent is a menu of the menu bar. The
// menus are found by object name, so one can be added between them.
struct MenuEntry {
  std::string_view name;
  std::string_view parent;
  Action action;
  std::string_view caption;  // "&" marks the access key
};
// clang-format off
inline constexpr auto kMenus = std::to_array<MenuEntry>({
    {"menuOp1", "",        {},                 "ﾌｧｲﾙ(&F)"},
    {"m1a",     "menuOp1", {Verb::ExitAll},    "終了"},
    {"menuOp2", "",        {},                 "編集(&E)"},
    {"m2a",     "menuOp2", {Verb::Cut},        "切り取り"},
    {"m2b",     "menuOp2", {Verb::Copy},       "コピー"},
    {"m2c",     "menuOp2", {Verb::Paste},      "貼り付け"},
    {"menuOp3", "",        {},                 "ヘルプ(H)"},  // no access key: "(H)" is plain text
    {"H1",      "menuOp3", {Verb::OpenHelp},   "ヘルプ"},
});
// clang-format on

// Items have an action and menus of the menu bar none; an item's menu comes
// before it.
consteval bool MenusAreComplete() {
  for (std::size_t i = 0; i < kMenus.size(); ++i) {
    const MenuEntry& entry = kMenus[i];
    if ((entry.action.verb != Verb::None) == entry.parent.empty())
      throw "a menu item without an action, or a menu with one";
    if (entry.action.verb == Verb::AppendFragment) throw "menu items append no fragment";
    bool menu_above = entry.parent.empty();
    for (std::size_t j = 0; j < i; ++j) {
      if (kMenus[j].name == entry.parent && kMenus[j].parent.empty()) menu_above = true;
    }
    if (!menu_above) throw "a menu item's menu must be a menu of the bar above it";
  }
  return true;
}
static_assert(MenusAreComplete());

// The menu of the user's engines, built at run time, goes in before Help.
inline constexpr std::string_view kSearchMenuBefore = "menuOp3";
static_assert(
    [] {
      for (const MenuEntry& entry : kMenus) {
        if (entry.name == kSearchMenuBefore && entry.parent.empty()) return true;
      }
      return false;
    }(),
    "the search menu goes in before a menu of the bar");

// Messages of the Edit menu's error trap.
inline constexpr char kCutCopyFailed[] = "そうさに まちがいがありました。";
inline constexpr char kPasteFailed[] = "まちがいがありました。";

}  // namespace kiven3::ui::main_window_layout
