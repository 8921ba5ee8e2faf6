// Renders the program's icon for installation: the hicolor theme's PNGs and a
// Windows .ico, all from the one drawing the program itself uses.
//
//   kiven3-render-icon OUTPUT_DIR
//
// writes OUTPUT_DIR/hicolor/NxN/apps/kiven3.png for N = 16, 32, 48, 256 and
// OUTPUT_DIR/kiven3.ico.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <QtEndian>
#include <cstdio>

#include "ui/common/pictures/window_icon.h"

namespace {

constexpr int kSizes[] = {16, 32, 48, 256};

// The 32x32 image keeps the program's 256-colour form; the others are in
// full colour.
QImage IconAt(int size) {
  return size == 32 ? kiven3::ui::DrawWindowIcon256(size) : kiven3::ui::DrawWindowIcon(size);
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

template <typename T>
void Put(QByteArray& out, T value) {
  const T little = qToLittleEndian(value);
  out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// An .ico whose entries are PNG streams, which Windows reads since Vista.
QByteArray Ico(const QList<QImage>& images) {
  QByteArray header;
  Put<quint16>(header, 0);  // reserved
  Put<quint16>(header, 1);  // icon
  Put<quint16>(header, static_cast<quint16>(images.size()));
  QByteArray data;
  quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
  for (const QImage& image : images) {
    const QByteArray png = Png(image);
    header.append(static_cast<char>(image.width() >= 256 ? 0 : image.width()));
    header.append(static_cast<char>(image.height() >= 256 ? 0 : image.height()));
    header.append(static_cast<char>(0));  // palette size: none in the directory
    header.append(static_cast<char>(0));  // reserved
    Put<quint16>(header, 1);              // colour planes
    Put<quint16>(header, image.format() == QImage::Format_Indexed8 ? 8 : 32);  // bits per pixel
    Put<quint32>(header, static_cast<quint32>(png.size()));
    Put<quint32>(header, offset);
    offset += static_cast<quint32>(png.size());
    data += png;
  }
  return header + data;
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "kiven3-render-icon: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kiven3-render-icon OUTPUT_DIR\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QList<QImage> images;
  for (int size : kSizes) {
    const QString dir = QStringLiteral("hicolor/%1x%1/apps").arg(size);
    if (!out.mkpath(dir)) {
      std::fprintf(stderr, "kiven3-render-icon: cannot create %s\n", qPrintable(out.filePath(dir)));
      return 1;
    }
    images.append(IconAt(size));
    if (!Write(out.filePath(dir + QStringLiteral("/kiven3.png")), Png(images.back()))) return 1;
  }
  return Write(out.filePath(QStringLiteral("kiven3.ico")), Ico(images)) ? 0 : 1;
}
