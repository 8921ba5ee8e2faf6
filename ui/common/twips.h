// Window layouts are kept in twips (1/1440 inch); 15 twips make one logical
// pixel, and Qt scales logical pixels for high-density screens.
#pragma once

#include <QRect>

namespace kiven3::ui {

inline constexpr int kTwipsPerPixel = 15;

// Rounded to the nearest pixel, so a 12-twip line still gets one pixel.
constexpr int Twips(int twips) {
  return (twips * 2 + kTwipsPerPixel) / (2 * kTwipsPerPixel);
}

inline QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

}  // namespace kiven3::ui
