// The main window's fixed layout, in twips, as data: Form1 builds its
// controls from these tables in one place.
#pragma once

#include <array>
#include <string_view>

namespace kiven3::ui::form1_layout {

// The window itself.
inline constexpr char kCaption[] = "サーチエンジン起動 KIVEN 3";
inline constexpr int kClientWidth = 5895;   // below the menu bar
inline constexpr int kClientHeight = 5520;  //
inline constexpr int kClientLeft = 1410;    // client area's corner on the screen
inline constexpr int kClientTop = 1890;

// The container every window-level control names as its parent.
inline constexpr std::string_view kWindow = "Form1";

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

struct Control {
  std::string_view name;  // the Qt object name
  Kind kind;
  std::string_view parent;
  int left, top, width, height;  // twips, from the container's corner
  int tab;
  std::string_view caption;  // UTF-8
  Font font;
  Cursor cursor;
  Look look;
};

// The Label1 array's members Label1(0) to Label1(2) are named Label1_0 to
// Label1_2. Parents come before their children.
inline constexpr std::array<Control, 28> kControls{{
    {"Frame3", Kind::Frame, kWindow, 120, 120, 5655, 3240, 15,
     "語句を入力しＧｏｏｇｌｅ、Ｙａｈｏｏ、baidu百度から選んでください。", Font::Default,
     Cursor::Ordinary, Look::SearchAreaTitled},
    {"Label1_1", Kind::Label, "Frame3", 120, 360, 1695, 255, 21, "検索語句１入力必要",
     Font::Default, Cursor::Ordinary, Look::SearchArea},
    {"Text2", Kind::TermBox, kWindow, 1920, 360, 3600, 330, 0, "", Font::Default, Cursor::Ordinary,
     Look::System},
    {"Label1_0", Kind::Label, "Frame3", 120, 720, 1695, 255, 20, "検索語句２なしでも可",
     Font::Default, Cursor::Ordinary, Look::SearchArea},
    {"Text3", Kind::TermBox, "Frame3", 1800, 600, 3600, 330, 23, "", Font::Default,
     Cursor::Ordinary, Look::System},
    {"Label1_2", Kind::Label, "Frame3", 120, 1080, 1695, 255, 22, "検索語句３なしでも可",
     Font::Default, Cursor::Ordinary, Look::SearchArea},
    {"Text4", Kind::TermBox, "Frame3", 1800, 960, 3600, 330, 24, "", Font::Default,
     Cursor::Ordinary, Look::System},
    {"ロボット型", Kind::Frame, "Frame3", 120, 1440, 1800, 735, 18, "ロボット型", Font::Default,
     Cursor::Ordinary, Look::SearchArea},
    {"Command3", Kind::Button, "ロボット型", 120, 240, 1500, 375, 27, "Google", Font::Default,
     Cursor::LargeHand, Look::System},
    {"Frame5", Kind::Frame, "Frame3", 1920, 1440, 1800, 735, 19, "ディレクトリー型", Font::Default,
     Cursor::Ordinary, Look::SearchArea},
    {"Command1", Kind::Button, kWindow, 2160, 1800, 1500, 375, 4, "Yahoo! Japan", Font::Gothic975,
     Cursor::LargeHand, Look::System},
    {"Frame2", Kind::Frame, "Frame3", 3720, 1440, 1800, 735, 25, "最新検索エンジン", Font::Default,
     Cursor::Ordinary, Look::SearchArea},
    {"Command2", Kind::Button, "Frame2", 120, 240, 1500, 375, 26, "Bai du 百度", Font::Default,
     Cursor::LargeHand, Look::System},
    {"Command12", Kind::Button, kWindow, 360, 2400, 1815, 375, 3, "エンジンの特徴", Font::Default,
     Cursor::LargeHand, Look::System},
    {"Command14", Kind::Button, "Frame3", 240, 2750, 3255, 375, 17,
     "検索語句をー覧から選んでドラッグ", Font::Default, Cursor::LargeHand, Look::System},
    {"Label2", Kind::Label, "Frame3", 1920, 240, 852, 12, 16, "Label2", Font::Default,
     Cursor::Ordinary, Look::ButtonFace},
    {"Frame1", Kind::Frame, kWindow, 120, 3480, 5655, 1455, 14,
     "ＵＲＬを入力後実行ボタンを押してください。", Font::Default, Cursor::Ordinary,
     Look::AddressAreaTitled},
    {"Text1", Kind::AddressLine, kWindow, 360, 3690, 5112, 345, 5, "", Font::Gothic1125,
     Cursor::Ordinary, Look::System},
    {"Command27", Kind::Button, kWindow, 360, 4140, 912, 264, 2, "http://", Font::Gothic1125,
     Cursor::SmallHand, Look::System},
    {"Command28", Kind::Button, kWindow, 1320, 4140, 792, 264, 8, "www.", Font::Gothic1125,
     Cursor::SmallHand, Look::System},
    {"Command29", Kind::Button, kWindow, 2640, 4140, 492, 264, 1, ".co", Font::Gothic1125,
     Cursor::SmallHand, Look::System},
    {"Command30", Kind::Button, kWindow, 3120, 4140, 492, 264, 9, ".ne", Font::Gothic1125,
     Cursor::SmallHand, Look::System},
    {"Command32", Kind::Button, kWindow, 3600, 4140, 820, 264, 7, ".com", Font::Gothic1125,
     Cursor::SmallHand, Look::System},
    {"Command55", Kind::Button, kWindow, 4440, 4140, 492, 264, 12, ".or", Font::Gothic1125,
     Cursor::SmallHand, Look::System},
    {"Command31", Kind::Button, kWindow, 4920, 4140, 492, 264, 6, ".jp", Font::Gothic1125,
     Cursor::SmallHand, Look::System},
    {"Command59", Kind::Button, kWindow, 600, 4560, 1400, 285, 13, "消去再入力", Font::Gothic975,
     Cursor::SmallHand, Look::System},
    {"Command34", Kind::Button, kWindow, 3840, 4560, 1400, 285, 10, "実行", Font::Gothic975,
     Cursor::SmallHand, Look::System},
    {"Command37", Kind::Button, kWindow, 2280, 5040, 1515, 312, 11, "終了", Font::Gothic975,
     Cursor::SmallHand, Look::YellowFace},
}};

// Stacking among the window's own controls and inside Frame3, top-most
// first; frames are opaque, so what lies over a frame must stack above it.
inline constexpr std::array<std::string_view, 16> kWindowStacking{
    "Text2",     "Command59", "Command55", "Command37", "Command34", "Command28",
    "Command31", "Text1",     "Command1",  "Command12", "Command27", "Command29",
    "Frame3",    "Command30", "Command32", "Frame1",
};
inline constexpr std::array<std::string_view, 10> kFrame3Stacking{
    "Frame2",    "Text4",    "Text3",    "Frame5",   "ロボット型",
    "Command14", "Label1_2", "Label1_1", "Label1_0", "Label2",
};

// Text boxes named after the caption that stands beside them, for screen
// readers.
struct NamedBy {
  std::string_view box;
  std::string_view captioned;
};
inline constexpr std::array<NamedBy, 4> kAccessibleNames{{
    {"Text2", "Label1_1"},
    {"Text3", "Label1_0"},
    {"Text4", "Label1_2"},
    {"Text1", "Frame1"},
}};

// The address fragment each fragment button appends: its own caption.
struct FragmentButton {
  std::string_view name;
  std::string_view fragment;
};
inline constexpr std::array<FragmentButton, 7> kFragmentButtons{{
    {"Command27", "http://"},
    {"Command28", "www."},
    {"Command29", ".co"},
    {"Command30", ".ne"},
    {"Command32", ".com"},
    {"Command55", ".or"},
    {"Command31", ".jp"},
}};

// The menu tree; an item without a parent is a menu of the menu bar.
struct MenuEntry {
  std::string_view name;
  std::string_view parent;
  std::string_view caption;  // "&" marks the access key
};
inline constexpr std::array<MenuEntry, 8> kMenus{{
    {"menuOp1", "", "ﾌｧｲﾙ(&F)"},
    {"m1a", "menuOp1", "終了"},
    {"menuOp2", "", "編集(&E)"},
    {"m2a", "menuOp2", "切り取り"},
    {"m2b", "menuOp2", "コピー"},
    {"m2c", "menuOp2", "貼り付け"},
    {"menuOp3", "", "ヘルプ(H)"},  // no access key: "(H)" is plain text
    {"H1", "menuOp3", "ヘルプ"},
}};

// Messages of the Edit menu's error trap.
inline constexpr char kCutCopyFailed[] = "そうさに まちがいがありました。";
inline constexpr char kPasteFailed[] = "まちがいがありました。";

}  // namespace kiven3::ui::form1_layout
