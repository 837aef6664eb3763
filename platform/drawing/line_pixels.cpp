/*
 * Steps along a line with integer error terms, adding one pixel for each step of the longer axis.
 */
#include "platform/drawing/line_pixels.h"

#include <cstdlib>

QPolygon LinePixels(const QPoint& from, const QPoint& to) {
    const int dx = std::abs(to.x() - from.x());
    const int dy = std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1;
    const int sy = from.y() < to.y() ? 1 : -1;
    const int steps = dx > dy ? dx : dy;
    QPolygon pixels;
    pixels.reserve(steps);
    int x = from.x(), y = from.y();
    int error = dx - dy;
    for (int i = 0; i < steps; ++i) {
        pixels.append(QPoint(x, y));
        // Both tests use the error from before this step. From (0,0) to (3,1) the pixels are
        // (0,0), (1,0), (2,1).
        const int twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x += sx;
        }
        if (twice < dx) {
            error += dx;
            y += sy;
        }
    }
    return pixels;
}
