#include "ui/common/look.h"

#include <QApplication>
#include <QFontInfo>
#include <QPalette>
#include <QStringList>
#include <QWidget>
#include <cmath>

#include "kiven3_config.h"

namespace kiven3::ui {
namespace {

// The family Qt settles on for the list, alone, when it is one of the list.
//
// For a list of families Qt works out, for every script in the text, a
// fallback list for the first family (absent on Linux) and another for the
// family it settles on, each a fontconfig sort of every installed font: a
// dozen sorts before the main window first shows. Every family listed is
// Japanese, so the family settled on is the same for every script; naming
// it alone draws the same text without the sorts, and leaves the fallback
// for a glyph the face lacks to be worked out when one is first drawn.
QStringList SettledFamilies(const QStringList& families) {
  QFont probe;
  probe.setFamilies(families);
  const QString settled = QFontInfo(probe).family();
  for (const QString& family : families) {
    if (family.compare(settled, Qt::CaseInsensitive) == 0) return {family};
  }
  // None of them is installed: let Qt keep falling back through the list.
  return families;
}

}  // namespace

const QStringList& GothicFamilies() {
  // The layout was drawn for the Windows face: its metric-compatible
  // stand-ins come next, then the gothics whose kana are wider; the layout
  // builder fits a caption that does not fit in one of those.
  static const QStringList families{
      QStringLiteral("ＭＳ Ｐゴシック"),  QStringLiteral("MS PGothic"),
      QStringLiteral("IPAPGothic"),       QStringLiteral("TakaoPGothic"),
      QStringLiteral("IPAexGothic"),      QStringLiteral("VL PGothic"),
      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"),
  };
  return families;
}

const QStringList& UiGothicFamilies() {
  static const QStringList families =
      QStringList{QStringLiteral("MS UI Gothic"), QStringLiteral("Meiryo UI")} + GothicFamilies();
  return families;
}

QFont DefaultFont() {
  static const QStringList families = SettledFamilies(UiGothicFamilies());
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(12);
  return font;
}

void SetUpApplication() {
  QApplication::setApplicationName(QString::fromUtf8(config::kAppName));
  QApplication::setFont(DefaultFont());
}

QFont GothicFont(double points) {
  static const QStringList families = SettledFamilies(GothicFamilies());
  QFont font;
  font.setFamilies(families);
  // 96 dpi: 9.75 pt is 13 px and 11.25 pt is 15 px.
  font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
  font.setWeight(QFont::Normal);
  return font;
}

void SetPaletteColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace kiven3::ui
