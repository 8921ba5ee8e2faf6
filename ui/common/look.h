// Fonts and colours of the program's windows, in one place.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringList>

class QWidget;

namespace kiven3::ui {

inline const QColor kSearchAreaGreen{0xC0, 0xFF, 0xC0};
inline const QColor kAddressAreaOrange{0xFF, 0xE0, 0xC0};
inline const QColor kFrameCaptionBlue{0x00, 0x00, 0xFF};
inline const QColor kExitButtonYellow{0xFF, 0xFF, 0x00};
// Text drawn on one of the fixed colours above. The theme's text colour would
// be near-white on them under a dark theme.
inline const QColor kTextOnFixedColour{0x00, 0x00, 0x00};

// The Japanese gothic families the fonts ask for, in order of preference:
// the Windows faces first, then those Linux desktops ship, those with the
// Windows face's widths ahead. The UI list puts the Windows UI faces ahead
// of the gothic list.
const QStringList& GothicFamilies();
const QStringList& UiGothicFamilies();

// The fonts below name only the family Qt settles on from their list, when
// it is one of the list (see look.cpp), so the first text costs less.

// The frame of every window of the program: title bar, control menu,
// minimise and close buttons, a sizable border, and no maximise button.
inline constexpr Qt::WindowFlags kWindowWithoutMaximise =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// The windows' default font: a Japanese UI gothic of 12 pixels.
QFont DefaultFont();

// The application's name (screen readers list the program by it) and its
// default font, set before the first window is made.
void SetUpApplication();

// "ＭＳ Ｐゴシック" at 9.75 or 11.25 points (13 or 15 pixels at 96 dpi),
// falling back through the font system to an installed Japanese gothic.
QFont GothicFont(double points);

// Paints the widget's own background in the colour.
void SetBackground(QWidget* widget, const QColor& colour);

// Sets one colour role of the widget's palette, in every colour group.
void SetPaletteColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);

}  // namespace kiven3::ui
