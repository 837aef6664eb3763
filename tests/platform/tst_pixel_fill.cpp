// Lines and rectangles of the painter's drawing context on an image of a device pixel ratio
// above 1, as a window on a scaled screen is: every device pixel of each logical pixel drawn,
// none beside it, and an inverted line inverting each device pixel once.

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <functional>

#include "platform/base/gdi.h"
#include "platform/drawing/line_pixels.h"
#include "platform/drawing/painter_dc.h"

namespace {

constexpr int kLogicalSize = 40;
// The screens' scales: none, 125 %, 150 %, 200 %.
constexpr double kRatios[] = {1.0, 1.25, 1.5, 2.0};

// The logical pixel that device pixel d belongs to: logical pixel i covers the device pixels
// from i * ratio to (i + 1) * ratio, each edge rounded to the nearest device pixel.
int Owner(int d, double ratio) {
    for (int i = static_cast<int>(d / ratio) - 1;; ++i) {
        if (qRound(i * ratio) <= d && d < qRound((i + 1) * ratio)) return i;
    }
}

// A device image of the ratio with every pixel of its own colour, so that an inverted pixel,
// or one inverted twice, can be told from the rest.
QImage PatternImage(double ratio) {
    const int side = static_cast<int>(std::ceil(kLogicalSize * ratio));
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) image.setPixel(x, y, qRgb(x * 5 % 256, y * 7 % 256, 128));
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// Fails at the first device pixel that is not `expected(logical pixel, its old colour)`.
void CompareDevicePixels(const QImage& before, const QImage& after, double ratio,
                         const std::function<QRgb(QPoint, QRgb)>& expected) {
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            const QPoint logical(Owner(x, ratio), Owner(y, ratio));
            const QRgb want = expected(logical, before.pixel(x, y)) & RGB_MASK;
            if ((after.pixel(x, y) & RGB_MASK) != want) {
                QFAIL(qPrintable(QStringLiteral("píxel %1,%2 (lógico %3,%4): %5 en vez de %6")
                                     .arg(x)
                                     .arg(y)
                                     .arg(logical.x())
                                     .arg(logical.y())
                                     .arg(after.pixel(x, y) & RGB_MASK, 6, 16)
                                     .arg(want, 6, 16)));
            }
        }
    }
}

}  // namespace

class PixelFillTest : public QObject {
    Q_OBJECT

  private slots:
    void lines_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        for (double ratio : kRatios) {
            const QByteArray r = QByteArray::number(ratio);
            QTest::newRow(r + " vertical") << ratio << QPoint(7, 0) << QPoint(7, kLogicalSize);
            QTest::newRow(r + " horizontal") << ratio << QPoint(39, 12) << QPoint(0, 12);
            QTest::newRow(r + " diagonal") << ratio << QPoint(1, 2) << QPoint(37, 23);
        }
    }

    // A line of the default pen, copied and then inverted twice over the same picture: copied,
    // its pixels black and no other changed; inverted, its pixels the inverse of what was there;
    // inverted again, the picture as it was.
    void lines() {
        QFETCH(double, ratio);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        const QPolygon pixels = LinePixels(from, to);
        const QImage before = PatternImage(ratio);
        auto draw = [&](QImage& image, Rop2 mode) {
            QPainter painter(&image);
            PainterDC dc(painter, QFont());
            dc.SetROP2(mode);
            dc.MoveTo(from.x(), from.y());
            dc.LineTo(to.x(), to.y());
        };

        QImage copied = before;
        draw(copied, R2_COPYPEN);
        CompareDevicePixels(before, copied, ratio, [&](QPoint p, QRgb old) {
            return pixels.contains(p) ? qRgb(0, 0, 0) : old;
        });
        if (QTest::currentTestFailed()) return;

        QImage inverted = before;
        draw(inverted, R2_NOT);
        CompareDevicePixels(before, inverted, ratio,
                            [&](QPoint p, QRgb old) { return pixels.contains(p) ? ~old : old; });
        if (QTest::currentTestFailed()) return;
        draw(inverted, R2_NOT);
        CompareDevicePixels(before, inverted, ratio, [](QPoint, QRgb old) { return old; });
    }

    void rectangle_data() {
        QTest::addColumn<double>("ratio");
        for (double ratio : kRatios) QTest::newRow(QByteArray::number(ratio)) << ratio;
    }

    // The outline in the pen's colour on the outermost logical pixels, the inside in the
    // brush's, nothing outside: at any ratio each edge as thick as its logical pixel is there.
    void rectangle() {
        QFETCH(double, ratio);
        const QImage before = PatternImage(ratio);
        QImage image = before;
        const TPen pen(PS_SOLID, 1, RGB(255, 0, 0));
        const TBrush brush(RGB(0xC0, 0xC0, 0xC0));
        {
            QPainter painter(&image);
            PainterDC dc(painter, QFont());
            dc.SelectPen(&pen);
            dc.SelectBrush(&brush);
            dc.Rectangle(3, 5, 31, 22);  // right and bottom lie just outside
        }
        const QRect box(QPoint(3, 5), QPoint(30, 21));
        const QRect inside = box.adjusted(1, 1, -1, -1);
        CompareDevicePixels(before, image, ratio, [&](QPoint p, QRgb old) {
            if (inside.contains(p)) return qRgb(0xC0, 0xC0, 0xC0);
            return box.contains(p) ? qRgb(255, 0, 0) : old;
        });
    }
};

QTEST_MAIN(PixelFillTest)
#include "tst_pixel_fill.moc"
