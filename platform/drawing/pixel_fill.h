#pragma once

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QRect>

// Lines and outlines of width 1 drawn as the window system draws them at any pixel ratio: every
// logical pixel they pass through is filled whole, so it covers each device pixel beneath it. A
// cosmetic pen would draw one device pixel per logical one, and at a ratio above 1 leave the line
// dotted or thinner than the fills beside it. The fills tile the device: neighbouring logical
// pixels share no device pixel, so that in an inverting mode each device pixel is inverted once.
// (Both with the painter's antialiasing off, its default: on, the fills' edges would blend.)

// The pixels of LinePixels(from, to), in the painter's composition mode.
void FillLinePixels(QPainter& painter, const QPoint& from, const QPoint& to, const QColor& colour);

// The outermost ring of logical pixels of the rectangle.
void FillOutline(QPainter& painter, const QRect& rect, const QColor& colour);
