// The main window's fixed layout, in twips, as data: Form1 builds its
// controls from these tables in one place.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ui/common/layout_builder.h"
#include "ui/main_window/form1.h"

namespace kiven3::ui::form1_layout {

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

// What a control does when used: a button's click or a term box's drop.
struct Handler {
  using Click = void (Form1::*)();
  using Drop = void (Form1::*)(QObject* source, float x, float y);
  constexpr Handler() = default;
  constexpr Handler(Click on_click) : click(on_click) {}
  constexpr Handler(Drop on_drop) : drop(on_drop) {}
  Click click = nullptr;
  Drop drop = nullptr;
};

// A row holds everything about its control: place, stacking, tab place,
// accessible-name source, caption, look and handler. A fragment button's
// fragment is its caption.
struct Control {
  Placement place;
  Kind kind;
  std::string_view caption;  // UTF-8
  Font font;
  Cursor cursor;
  Look look;
  Handler handler{};
};

// The Label1 array's members Label1(0) to Label1(2) are named Label1_0 to
// Label1_2. Parents come before their children. Frames are opaque, so what
// lies over a frame must stack above it.
inline constexpr auto kControls = std::to_array<Control>({
    {{"Frame3", kWindow.name, 120, 120, 5655, 3240, 15, 3},
     Kind::Frame,
     "語句を入力しＧｏｏｇｌｅ、Ｙａｈｏｏ、baidu百度から選んでください。",
     Font::Default,
     Cursor::Ordinary,
     Look::SearchAreaTitled},
    {{"Label1_1", "Frame3", 120, 360, 1695, 255, 21, 2},
     Kind::Label,
     "検索語句１入力必要",
     Font::Default,
     Cursor::Ordinary,
     Look::SearchArea},
    {{"Text2", kWindow.name, 1920, 360, 3600, 330, 0, 15, "Label1_1"},
     Kind::TermBox,
     "",
     Font::Default,
     Cursor::Ordinary,
     Look::System,
     &Form1::Text2_DragDrop},
    {{"Label1_0", "Frame3", 120, 720, 1695, 255, 20, 1},
     Kind::Label,
     "検索語句２なしでも可",
     Font::Default,
     Cursor::Ordinary,
     Look::SearchArea},
    {{"Text3", "Frame3", 1800, 600, 3600, 330, 23, 7, "Label1_0"},
     Kind::TermBox,
     "",
     Font::Default,
     Cursor::Ordinary,
     Look::System,
     &Form1::Text3_DragDrop},
    {{"Label1_2", "Frame3", 120, 1080, 1695, 255, 22, 3},
     Kind::Label,
     "検索語句３なしでも可",
     Font::Default,
     Cursor::Ordinary,
     Look::SearchArea},
    {{"Text4", "Frame3", 1800, 960, 3600, 330, 24, 8, "Label1_2"},
     Kind::TermBox,
     "",
     Font::Default,
     Cursor::Ordinary,
     Look::System,
     &Form1::Text4_DragDrop},
    {{"ロボット型", "Frame3", 120, 1440, 1800, 735, 18, 5},
     Kind::Frame,
     "ロボット型",
     Font::Default,
     Cursor::Ordinary,
     Look::SearchArea},
    {{"Command3", "ロボット型", 120, 240, 1500, 375, 27, 0},
     Kind::Button,
     "Google",
     Font::Default,
     Cursor::LargeHand,
     Look::System,
     &Form1::Command3_Click},
    {{"Frame5", "Frame3", 1920, 1440, 1800, 735, 19, 6},
     Kind::Frame,
     "ディレクトリー型",
     Font::Default,
     Cursor::Ordinary,
     Look::SearchArea},
    {{"Command1", kWindow.name, 2160, 1800, 1500, 375, 4, 7},
     Kind::Button,
     "Yahoo! Japan",
     Font::Gothic975,
     Cursor::LargeHand,
     Look::System,
     &Form1::Command1_Click},
    {{"Frame2", "Frame3", 3720, 1440, 1800, 735, 25, 9},
     Kind::Frame,
     "最新検索エンジン",
     Font::Default,
     Cursor::Ordinary,
     Look::SearchArea},
    {{"Command2", "Frame2", 120, 240, 1500, 375, 26, 0},
     Kind::Button,
     "Bai du 百度",
     Font::Default,
     Cursor::LargeHand,
     Look::System,
     &Form1::Command2_Click},
    {{"Command12", kWindow.name, 360, 2400, 1815, 375, 3, 6},
     Kind::Button,
     "エンジンの特徴",
     Font::Default,
     Cursor::LargeHand,
     Look::System,
     &Form1::Command12_Click},
    {{"Command14", "Frame3", 240, 2750, 3255, 375, 17, 4},
     Kind::Button,
     "検索語句をー覧から選んでドラッグ",
     Font::Default,
     Cursor::LargeHand,
     Look::System,
     &Form1::Command14_Click},
    {{"Label2", "Frame3", 1920, 240, 852, 12, 16, 0},
     Kind::Label,
     "Label2",
     Font::Default,
     Cursor::Ordinary,
     Look::ButtonFace},
    {{"Frame1", kWindow.name, 120, 3480, 5655, 1455, 14, 0},
     Kind::Frame,
     "ＵＲＬを入力後実行ボタンを押してください。",
     Font::Default,
     Cursor::Ordinary,
     Look::AddressAreaTitled},
    {{"Text1", kWindow.name, 360, 3690, 5112, 345, 5, 8, "Frame1"},
     Kind::AddressLine,
     "",
     Font::Gothic1125,
     Cursor::Ordinary,
     Look::System},
    {{"Command27", kWindow.name, 360, 4140, 912, 264, 2, 5},
     Kind::Button,
     "http://",
     Font::Gothic1125,
     Cursor::SmallHand,
     Look::System,
     &Form1::Command27_Click},
    {{"Command28", kWindow.name, 1320, 4140, 792, 264, 8, 10},
     Kind::Button,
     "www.",
     Font::Gothic1125,
     Cursor::SmallHand,
     Look::System,
     &Form1::Command28_Click},
    {{"Command29", kWindow.name, 2640, 4140, 492, 264, 1, 4},
     Kind::Button,
     ".co",
     Font::Gothic1125,
     Cursor::SmallHand,
     Look::System,
     &Form1::Command29_Click},
    {{"Command30", kWindow.name, 3120, 4140, 492, 264, 9, 2},
     Kind::Button,
     ".ne",
     Font::Gothic1125,
     Cursor::SmallHand,
     Look::System,
     &Form1::Command30_Click},
    {{"Command32", kWindow.name, 3600, 4140, 820, 264, 7, 1},
     Kind::Button,
     ".com",
     Font::Gothic1125,
     Cursor::SmallHand,
     Look::System,
     &Form1::Command32_Click},
    {{"Command55", kWindow.name, 4440, 4140, 492, 264, 12, 13},
     Kind::Button,
     ".or",
     Font::Gothic1125,
     Cursor::SmallHand,
     Look::System,
     &Form1::Command55_Click},
    {{"Command31", kWindow.name, 4920, 4140, 492, 264, 6, 9},
     Kind::Button,
     ".jp",
     Font::Gothic1125,
     Cursor::SmallHand,
     Look::System,
     &Form1::Command31_Click},
    {{"Command59", kWindow.name, 600, 4560, 1400, 285, 13, 14},
     Kind::Button,
     "消去再入力",
     Font::Gothic975,
     Cursor::SmallHand,
     Look::System,
     &Form1::Command59_Click},
    {{"Command34", kWindow.name, 3840, 4560, 1400, 285, 10, 11},
     Kind::Button,
     "実行",
     Font::Gothic975,
     Cursor::SmallHand,
     Look::System,
     &Form1::Command34_Click},
    {{"Command37", kWindow.name, 2280, 5040, 1515, 312, 11, 12},
     Kind::Button,
     "終了",
     Font::Gothic975,
     Cursor::SmallHand,
     Look::YellowFace,
     &Form1::Command37_Click},
});
static_assert(CheckLayout(kControls, kWindow));

// Buttons have a click handler, term boxes a drop handler, nothing else one.
consteval bool HandlersMatchKinds() {
  for (const Control& control : kControls) {
    const bool clicks = control.kind == Kind::Button;
    const bool drops = control.kind == Kind::TermBox;
    if ((control.handler.click != nullptr) != clicks)
      throw "a click handler off a button, or a button without one";
    if ((control.handler.drop != nullptr) != drops)
      throw "a drop handler off a term box, or a term box without one";
  }
  return true;
}
static_assert(HandlersMatchKinds());

// The control's caption, found at compile time.
consteval std::string_view CaptionOf(std::string_view name) {
  return RowNamed(kControls, name).caption;
}

// The menu tree; an item without a parent is a menu of the menu bar.
struct MenuEntry {
  std::string_view name;
  std::string_view parent;
  std::string_view caption;  // "&" marks the access key
  Handler::Click click = nullptr;
};
inline constexpr auto kMenus = std::to_array<MenuEntry>({
    {"menuOp1", "", "ﾌｧｲﾙ(&F)"},
    {"m1a", "menuOp1", "終了", &Form1::m1a_Click},
    {"menuOp2", "", "編集(&E)"},
    {"m2a", "menuOp2", "切り取り", &Form1::m2a_Click},
    {"m2b", "menuOp2", "コピー", &Form1::m2b_Click},
    {"m2c", "menuOp2", "貼り付け", &Form1::m2c_Click},
    {"menuOp3", "", "ヘルプ(H)"},  // no access key: "(H)" is plain text
    {"H1", "menuOp3", "ヘルプ", &Form1::H1_Click},
});

// Items have a click handler and menus of the menu bar none; an item's menu
// comes before it.
consteval bool MenusAreComplete() {
  for (std::size_t i = 0; i < kMenus.size(); ++i) {
    const MenuEntry& entry = kMenus[i];
    if ((entry.click != nullptr) == entry.parent.empty()) throw "a menu item without a handler";
    bool menu_above = entry.parent.empty();
    for (std::size_t j = 0; j < i; ++j) {
      if (kMenus[j].name == entry.parent && kMenus[j].parent.empty()) menu_above = true;
    }
    if (!menu_above) throw "a menu item's menu must be a menu of the bar above it";
  }
  return true;
}
static_assert(MenusAreComplete());

// Messages of the Edit menu's error trap.
inline constexpr char kCutCopyFailed[] = "そうさに まちがいがありました。";
inline constexpr char kPasteFailed[] = "まちがいがありました。";

}  // namespace kiven3::ui::form1_layout
