#pragma once

#include <QPoint>
#include <QPolygon>

// The pixels of a line of width 1 from `from` to `to` as the window system draws them: every
// pixel of the path except the end pixel, so that lines drawn end to end touch without
// overlapping and an inverted polyline inverts each joint once.
QPolygon LinePixels(const QPoint& from, const QPoint& to);
