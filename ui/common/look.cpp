#include "ui/common/look.h"

#include <QPalette>
#include <QStringList>
#include <QWidget>
#include <cmath>

namespace kiven3::ui {
namespace {

// Windows Japanese faces first, then the gothic faces Linux desktops ship.
const QStringList& GothicFamilies() {
  static const QStringList families{
      QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
      QStringLiteral("IPAPGothic"),       QStringLiteral("IPAexGothic"),
      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
      QStringLiteral("IPAGothic"),        QStringLiteral("TakaoPGothic"),
  };
  return families;
}

}  // namespace

QFont DefaultFont() {
  QFont font;
  QStringList families{QStringLiteral("MS UI Gothic"), QStringLiteral("Meiryo UI")};
  families += GothicFamilies();
  font.setFamilies(families);
  font.setPixelSize(12);
  return font;
}

QFont GothicFont(double points) {
  QFont font;
  font.setFamilies(GothicFamilies());
  // 96 dpi: 9.75 pt is 13 px and 11.25 pt is 15 px.
  font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
  font.setWeight(QFont::Normal);
  return font;
}

void SetBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace kiven3::ui
