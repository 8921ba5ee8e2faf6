// The hand cursors of the main window's buttons, and the drag icon that is
// the pointer during a keyword drag, on a high-density screen.
// On X the test rests the real pointer on a button and reads back, through
// XFixes, the cursor the server shows: it must be the 32-pixel hand blown up
// by the whole factor nearest the device pixel ratio, every pixel still
// black, white or clear, with the fingertip as its hot spot. Nothing reads a
// Wayland compositor's cursor back, so there the test checks what Qt hands
// the compositor: a picture at the surface's scale (Qt's Wayland platform
// shows no cursor at all for one made of two bitmaps). The drag is a real
// one: the button goes down and up through XTest, and the pointer moves.
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "ui/common/pictures.h"
#include "ui/keyword_picker/keyword_picker.h"
#include "ui/main_window/main_window.h"

namespace kiven3::ui {
namespace {

enum class Ink { Clear, White, Black };

// The 32-pixel hand as ink, from the cursor made for a plain screen.
QList<QList<Ink>> PlainHand(const QCursor& cursor) {
  const QImage bits = cursor.bitmap().toImage().convertToFormat(QImage::Format_Mono);
  const QImage mask = cursor.mask().toImage().convertToFormat(QImage::Format_Mono);
  QList<QList<Ink>> ink(32, QList<Ink>(32, Ink::Clear));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (mask.pixelIndex(x, y) == 0) continue;
      ink[y][x] = bits.pixelIndex(x, y) == 1 ? Ink::Black : Ink::White;
    }
  }
  return ink;
}

std::optional<Ink> InkOf(QRgb pixel) {
  if (qAlpha(pixel) == 0) return Ink::Clear;
  if (pixel == qRgb(0, 0, 0)) return Ink::Black;
  if (pixel == qRgb(255, 255, 255)) return Ink::White;
  return std::nullopt;  // a smoothed or half-clear pixel
}

struct ServerCursor {
  QImage image;
  QPoint hot_spot;
};

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 == nullptr ? nullptr : x11->connection();
}

// The left button going down or up, as the X server sees a real one.
void FakeLeftButton(uint8_t type) {
  xcb_connection_t* connection = Connection();
  xcb_test_fake_input(connection, type, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(connection);
}

// The cursor the X server shows now.
std::optional<ServerCursor> ReadServerCursor() {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return std::nullopt;
  free(xcb_xfixes_query_version_reply(
      connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, 0), nullptr));
  std::unique_ptr<xcb_xfixes_get_cursor_image_reply_t, decltype(&free)> reply(
      xcb_xfixes_get_cursor_image_reply(connection, xcb_xfixes_get_cursor_image(connection),
                                        nullptr),
      &free);
  if (!reply) return std::nullopt;
  const QImage image(
      reinterpret_cast<const uchar*>(xcb_xfixes_get_cursor_image_cursor_image(reply.get())),
      reply->width, reply->height, QImage::Format_ARGB32_Premultiplied);
  return ServerCursor{image.convertToFormat(QImage::Format_ARGB32),
                      QPoint(reply->xhot, reply->yhot)};
}

class HandCursorTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    const double expected = qEnvironmentVariable("KIVEN3_EXPECTED_RATIO", "1").toDouble();
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), expected);
    form_ = std::make_unique<MainWindow>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  void cleanupTestCase() { form_.reset(); }

  void handCursorIsBlownUpPixelByPixel_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QCursor>("plain");
    QTest::addColumn<QPoint>("hotSpot");
    QTest::newRow("large hand on Google") << "Command3" << LargeHandCursor() << QPoint(6, 0);
    QTest::newRow("small hand on http://") << "Command27" << SmallHandCursor() << QPoint(13, 9);
  }

  void handCursorIsBlownUpPixelByPixel() {
    QFETCH(QString, button);
    QFETCH(QCursor, plain);
    QFETCH(QPoint, hotSpot);
    auto* widget = form_->findChild<QPushButton*>(button);
    QVERIFY(widget != nullptr);
    const int factor = qMax(1, qRound(widget->devicePixelRatioF()));
    const QList<QList<Ink>> hand = PlainHand(plain);

    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
      const QCursor cursor = widget->cursor();
      QVERIFY2(!cursor.pixmap().isNull(), "a cursor of bitmaps alone shows nothing on Wayland");
      QCOMPARE(cursor.pixmap().devicePixelRatio(), double(factor));
      QCOMPARE(cursor.hotSpot(), hotSpot);
      Check(cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32), factor, hand);
      return;
    }

    // Rest the pointer on the button and wait for the server to change the
    // cursor to the hand.
    QCursor::setPos(widget->screen(), widget->mapToGlobal(widget->rect().center()));
    std::optional<ServerCursor> shown;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (shown = ReadServerCursor()) && shown->hot_spot == hotSpot * factor,
        qPrintable(shown ? QStringLiteral("the server shows a %1x%2 cursor with hot spot %3,%4")
                               .arg(shown->image.width())
                               .arg(shown->image.height())
                               .arg(shown->hot_spot.x())
                               .arg(shown->hot_spot.y())
                         : QStringLiteral("no cursor read back")),
        5000);
    QCOMPARE(shown->image.size(), QSize(32, 32) * factor);
    Check(shown->image, factor, hand);
  }

  void dragIconIsCentredOnThePointer() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
      QSKIP("the compositor draws the drag icon; the sway drag test watches it");
    form_->findChild<QPushButton*>(QStringLiteral("Command14"))->click();
    KeywordPicker* picker = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<KeywordPicker*>(window)) picker = found;
    }
    QVERIFY(picker != nullptr);
    // Clear of the main window, which has no window manager to stack it.
    picker->move(form_->frameGeometry().topRight() + QPoint(20, 0));
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    auto* label = picker->findChild<QWidget*>(QStringLiteral("Label1"));
    const QPoint start = label->mapToGlobal(label->rect().center());
    QCursor::setPos(label->screen(), start);
    QTest::qWait(100);

    // The drag runs its own event loop from the press to the release: the
    // pointer moves and the cursor is read inside it.
    std::optional<ServerCursor> shown;
    QTimer::singleShot(200, this, [&] {
      QCursor::setPos(label->screen(), start + QPoint(40, 40));
      QTimer::singleShot(300, this, [&] {
        shown = ReadServerCursor();
        FakeLeftButton(XCB_BUTTON_RELEASE);
      });
    });
    FakeLeftButton(XCB_BUTTON_PRESS);
    QTRY_VERIFY_WITH_TIMEOUT(shown.has_value(), 5000);
    const int side = qRound(32 * label->devicePixelRatioF());
    QCOMPARE(shown->image.size(), QSize(side, side));
    QCOMPARE(shown->hot_spot, QPoint(side / 2, side / 2));
  }

 private:
  // Every pixel is the plain hand's pixel it was blown up from.
  void Check(const QImage& image, int factor, const QList<QList<Ink>>& hand) {
    QCOMPARE(image.size(), QSize(32, 32) * factor);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const std::optional<Ink> ink = InkOf(image.pixel(x, y));
        QVERIFY2(ink.has_value(), qPrintable(QStringLiteral("smoothed at %1,%2").arg(x).arg(y)));
        QVERIFY2(*ink == hand[y / factor][x / factor],
                 qPrintable(QStringLiteral("wrong ink at %1,%2").arg(x).arg(y)));
      }
    }
  }

  std::unique_ptr<MainWindow> form_;
};

}  // namespace
}  // namespace kiven3::ui

QTEST_MAIN(kiven3::ui::HandCursorTest)
#include "hand_cursor_test.moc"
