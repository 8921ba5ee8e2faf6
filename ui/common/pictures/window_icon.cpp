/*
 * Draws the icon's design with QPainter on a 256-unit square scaled to the requested size, globe
 * first and magnifier over it. DrawWindowIcon256 takes that drawing and thresholds its alpha into
 * a one-bit mask. It then builds at most 255 colours by median cut over the opaque pixels and maps
 * each pixel to its nearest colour, with one extra entry for transparency. IndexedImageToXpm
 * writes such an indexed image as XPM source text, two characters per pixel.
 */
#include "ui/common/pictures/window_icon.h"

#include <QColor>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QRectF>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace kiven3::ui {
namespace {

// The design lives on a 256-unit square; `scale` is pixels per unit. Strokes
// never get thinner than one pixel so the small sizes keep their outline.
constexpr double kDesign = 256.0;

// Widths are in design units and the painter's scale turns them into pixels, so 1/scale units is
// one pixel: at size 16 the scale is 0.0625 and a 6-unit outline (0.375 pixels) is widened to 16
// units.
QPen Stroke(const QColor& colour, double width, double scale) {
  QPen pen(colour, std::max(width, 1.0 / scale));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

void DrawGlobe(QPainter& p, double scale) {
  const QPointF centre(104, 104);
  const double radius = 88;
  const QRectF disc(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);

  // The gradient's centre sits up and left of the disc's, so the sea is lightest there; its
  // 132-unit radius reaches past the disc's far rim (about 129 units away), so the darkest stop is
  // never quite reached.
  QRadialGradient sea(QPointF(78, 72), radius * 1.5);
  sea.setColorAt(0.0, QColor(0x8F, 0xD0, 0xFF));
  sea.setColorAt(0.55, QColor(0x2F, 0x7F, 0xE0));
  sea.setColorAt(1.0, QColor(0x12, 0x3C, 0x9A));
  p.setPen(Qt::NoPen);
  p.setBrush(sea);
  p.drawEllipse(disc);

  // Two continents, clipped to the disc.
  QPainterPath clip;
  clip.addEllipse(disc);
  // The save keeps the clip and the pens set below from reaching the outline, which is drawn after
  // the restore so its outer half is not clipped away.
  p.save();
  p.setClipPath(clip);
  p.setBrush(QColor(0x3F, 0xB0, 0x4A));
  QPainterPath land;
  land.moveTo(40, 60);
  land.cubicTo(70, 30, 110, 40, 118, 66);
  land.cubicTo(124, 88, 96, 96, 92, 120);
  land.cubicTo(88, 146, 64, 150, 50, 132);
  land.cubicTo(36, 114, 22, 84, 40, 60);
  // A second moveTo starts a separate closed subpath, so one drawPath fills both continents.
  land.moveTo(138, 120);
  land.cubicTo(160, 110, 190, 124, 186, 150);
  land.cubicTo(182, 176, 150, 196, 132, 184);
  land.cubicTo(116, 172, 122, 130, 138, 120);
  p.drawPath(land);

  // Meridians and parallels; below 24 pixels they would only blur the globe.
  p.setBrush(Qt::NoBrush);
  // scale * kDesign is the icon's size in pixels; below 24 the pen is NoPen and the grid lines
  // below draw nothing.
  p.setPen(scale * kDesign < 24 ? QPen(Qt::NoPen) : Stroke(QColor(255, 255, 255, 150), 4, scale));
  p.drawEllipse(QRectF(centre.x() - radius * 0.45, centre.y() - radius, radius * 0.9, 2 * radius));
  p.drawLine(QPointF(centre.x(), centre.y() - radius), QPointF(centre.x(), centre.y() + radius));
  p.drawLine(QPointF(centre.x() - radius, centre.y()), QPointF(centre.x() + radius, centre.y()));
  for (double dy : {-0.55, 0.55}) {
    const double y = centre.y() + dy * radius;
    // 0.835 is close to sqrt(1 - 0.55²), so each parallel at 0.55 radius above or below the centre
    // ends on the disc's edge.
    const double half = radius * 0.835;
    p.drawLine(QPointF(centre.x() - half, y), QPointF(centre.x() + half, y));
  }
  p.restore();

  p.setBrush(Qt::NoBrush);
  p.setPen(Stroke(QColor(0x0A, 0x1E, 0x50), 6, scale));
  p.drawEllipse(disc);
}

void DrawMagnifier(QPainter& p, double scale) {
  const QPointF lens(160, 160);
  const double radius = 54;

  // Handle first, so the rim covers its end.
  p.setPen(Stroke(QColor(0x20, 0x16, 0x10), 36, scale));
  // The 36-unit dark line under the 24-unit brown one leaves a 6-unit dark edge on each side of
  // the handle.
  p.drawLine(QPointF(200, 200), QPointF(236, 236));
  p.setPen(Stroke(QColor(0x8A, 0x4B, 0x1E), 24, scale));
  p.drawLine(QPointF(202, 202), QPointF(234, 234));

  // Glass: a pale tint over whatever lies behind it.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xE8, 0xF6, 0xFF, 200));
  p.drawEllipse(lens, radius, radius);
  p.setPen(Stroke(QColor(255, 255, 255, 230), 8, scale));
  p.setBrush(Qt::NoBrush);
  // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: the glint runs
  // from 100 to 170 degrees, on the lens's upper left.
  p.drawArc(
      QRectF(lens.x() - radius * 0.62, lens.y() - radius * 0.62, radius * 1.24, radius * 1.24),
      100 * 16, 70 * 16);

  // Rim: dark outline, silver ring.
  p.setPen(Stroke(QColor(0x20, 0x20, 0x28), 26, scale));
  // The 26-unit dark ring under the 14-unit silver one leaves a 6-unit dark edge on both sides of
  // the rim.
  p.drawEllipse(lens, radius, radius);
  p.setPen(Stroke(QColor(0xC8, 0xCC, 0xD4), 14, scale));
  p.drawEllipse(lens, radius, radius);
}

// Median cut: split the box of colours with the widest channel at its median
// until there are `most` boxes; each box becomes its mean colour. Exact and
// without dithering, which keeps a small icon clean.
QList<QRgb> MedianCut(std::vector<QRgb> colours, int most) {
  using Box = std::pair<std::size_t, std::size_t>;  // [begin, end) in colours
  std::vector<Box> boxes;
  // An empty input makes no boxes and so an empty palette.
  if (!colours.empty()) boxes.push_back({0, colours.size()});
  const auto channel = [](QRgb c, int which) {
    return which == 0 ? qRed(c) : which == 1 ? qGreen(c) : qBlue(c);
  };
  // Returns the channel with the largest max-minus-min range in the box and writes that range to
  // spread; ties go to the earlier channel, red before green before blue.
  const auto widest = [&](const Box& box, int* spread) {
    int best = 0;
    *spread = -1;
    for (int which = 0; which < 3; ++which) {
      int low = 255, high = 0;
      for (std::size_t i = box.first; i < box.second; ++i) {
        low = std::min(low, channel(colours[i], which));
        high = std::max(high, channel(colours[i], which));
      }
      if (high - low > *spread) {
        *spread = high - low;
        best = which;
      }
    }
    return best;
  };
  while (static_cast<int>(boxes.size()) < most) {
    // pick starts one past the last box and pick_spread at 0, so only a box with some spread can
    // be chosen.
    std::size_t pick = boxes.size();
    int pick_spread = 0, pick_channel = 0;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
      int spread = 0;
      const int which = widest(boxes[b], &spread);
      if (spread > pick_spread) {
        pick = b;
        pick_spread = spread;
        pick_channel = which;
      }
    }
    if (pick == boxes.size()) break;  // every box holds one colour
    const auto [begin, end] = boxes[pick];
    std::sort(colours.begin() + begin, colours.begin() + end,
              [&](QRgb a, QRgb b) { return channel(a, pick_channel) < channel(b, pick_channel); });
    // Example: values 10, 20, 20, 20, 30 give middle 2, moved back to 1 so all three 20s go right;
    // if the run reaches begin, middle moves forward past it instead, so both halves are
    // non-empty.
    std::size_t middle = begin + (end - begin) / 2;
    // Keep equal values together so the split really separates colours.
    const int at = channel(colours[middle], pick_channel);
    while (middle > begin && channel(colours[middle - 1], pick_channel) == at) --middle;
    if (middle == begin) {
      while (middle < end && channel(colours[middle], pick_channel) == at) ++middle;
    }
    boxes[pick] = {begin, middle};
    boxes.push_back({middle, end});
  }
  QList<QRgb> palette;
  for (const auto& [begin, end] : boxes) {
    // Rounded to nearest by adding n/2 before dividing; splits never leave a box empty, so n is
    // never zero.
    long r = 0, g = 0, b = 0;
    for (std::size_t i = begin; i < end; ++i) {
      r += qRed(colours[i]);
      g += qGreen(colours[i]);
      b += qBlue(colours[i]);
    }
    const long n = static_cast<long>(end - begin);
    palette.append(qRgb(static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n),
                        static_cast<int>((b + n / 2) / n)));
  }
  return palette;
}

// Squared RGB distance by linear scan; ties keep the lower index.
int Nearest(const QList<QRgb>& palette, QRgb colour) {
  int best = 0;
  int best_distance = 1 << 30;
  for (int i = 0; i < palette.size(); ++i) {
    const int dr = qRed(palette[i]) - qRed(colour);
    const int dg = qGreen(palette[i]) - qGreen(colour);
    const int db = qBlue(palette[i]) - qBlue(colour);
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

}  // namespace

QImage DrawWindowIcon(int size) {
  // Drawn premultiplied, returned as straight ARGB32 so DrawWindowIcon256 can test and set the
  // alpha byte directly.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double scale = size / kDesign;
  // After this the drawing functions work in design units; they get scale only to keep strokes at
  // least a pixel wide and to drop the grid at small sizes.
  p.scale(scale, scale);
  DrawGlobe(p, scale);
  DrawMagnifier(p, scale);
  p.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

QImage DrawWindowIcon256(int size) {
  QImage image = DrawWindowIcon(size);
  // A one-bit mask: edge pixels at least half covered become solid.
  std::vector<QRgb> opaque;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Pixels with alpha of 128 or more become fully opaque with their colour kept, the rest
      // become 0; opaque black is 0xFF000000, so 0 marks only transparency.
      line[x] = qAlpha(line[x]) >= 128 ? (line[x] | 0xFF000000u) : 0u;
      if (line[x] != 0u) opaque.push_back(line[x]);
    }
  }
  // 255 colours leave the last index free for the transparent entry, 256 entries in all.
  const QList<QRgb> palette = MedianCut(opaque, 255);
  QImage indexed(image.size(), QImage::Format_Indexed8);
  QList<QRgb> table = palette;
  table.append(0u);  // the transparent entry
  indexed.setColorTable(table);
  const int transparent = static_cast<int>(table.size()) - 1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uchar* out = indexed.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      out[x] = static_cast<uchar>(in[x] == 0u ? transparent : Nearest(palette, in[x]));
    }
  }
  return indexed;
}

QByteArray IndexedImageToXpm(const QImage& indexed, const char* name) {
  // Two characters a pixel give far more codes than 256 colours need; '"',
  // '\\' and '?' are left out so no code needs escaping or reads as a trigraph.
  static constexpr char kDigits[] =
      " .+@#$%&*=-;>,')!~{]^/(_:<[}|1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // sizeof counts the terminating NUL, hence the minus one: 91 digits.
  constexpr int kBase = static_cast<int>(sizeof kDigits) - 1;
  // Low digit first: index 0 is two spaces, index 91 a space then '.'; every index below 91
  // squared gets its own code.
  const auto code = [](int index) {
    return QByteArray() + kDigits[index % kBase] + kDigits[index / kBase];
  };
  const QList<QRgb> table = indexed.colorTable();
  QByteArray xpm = "/* XPM */\nstatic const char* const ";
  xpm += name;
  xpm += "[] = {\n";
  // The header: width, height, colour count, and 2 characters per pixel.
  xpm += QByteArray("\"") + QByteArray::number(indexed.width()) + ' ' +
         QByteArray::number(indexed.height()) + ' ' + QByteArray::number(table.size()) + " 2\",\n";
  for (int i = 0; i < table.size(); ++i) {
    xpm += '"' + code(i) + " c ";
    if (qAlpha(table[i]) == 0) {
      xpm += "None";
    } else {
      // Only the RGB bits are written, as six upper-case hex digits padded with zeros; alpha only
      // chooses between this and None.
      xpm += '#' + QByteArray::number(table[i] & 0xFFFFFFu, 16).rightJustified(6, '0').toUpper();
    }
    xpm += "\",\n";
  }
  for (int y = 0; y < indexed.height(); ++y) {
    const uchar* line = indexed.constScanLine(y);
    xpm += '"';
    for (int x = 0; x < indexed.width(); ++x) xpm += code(line[x]);
    // The last row has no comma before the closing brace.
    xpm += y + 1 < indexed.height() ? "\",\n" : "\"\n";
  }
  xpm += "};\n";
  return xpm;
}

}  // namespace kiven3::ui
