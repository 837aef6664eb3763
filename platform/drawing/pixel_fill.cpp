#include "platform/drawing/pixel_fill.h"

#include "platform/drawing/line_pixels.h"

namespace {

// True when the pixel continues the run along its one row or column.
bool Continues(const QRect& run, const QPoint& pixel) {
    if (run.width() == 1 && pixel.x() == run.left() &&
        (pixel.y() == run.bottom() + 1 || pixel.y() == run.top() - 1)) {
        return true;
    }
    return run.height() == 1 && pixel.y() == run.top() &&
           (pixel.x() == run.right() + 1 || pixel.x() == run.left() - 1);
}

}  // namespace

void FillLinePixels(QPainter& painter, const QPoint& from, const QPoint& to, const QColor& colour) {
    // Runs of pixels in one row or column are filled as one rectangle: a line across the screen
    // is one fill, not a thousand.
    QRect run;
    for (const QPoint& pixel : LinePixels(from, to)) {
        if (run.isValid() && Continues(run, pixel)) {
            run = run.united(QRect(pixel, QSize(1, 1)));
            continue;
        }
        if (run.isValid()) painter.fillRect(run, colour);
        run = QRect(pixel, QSize(1, 1));
    }
    if (run.isValid()) painter.fillRect(run, colour);
}

void FillOutline(QPainter& painter, const QRect& rect, const QColor& colour) {
    const QRect r = rect.normalized();
    if (r.isEmpty()) return;
    if (r.width() <= 2 || r.height() <= 2) {
        painter.fillRect(r, colour);  // all ring, no inside
        return;
    }
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    painter.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), colour);
    painter.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), colour);
}
