/*
 * Turns window-style calls into polylines, rectangles and texts for a derived class to draw. The
 * origin is added as each call comes in, so line_ and position_ already hold picture pixels.
 * LineTo only collects points and Finish hands them on; Rectangle and TextOut call Finish first,
 * so that the elements keep their painting order.
 */
#include "platform/drawing/vector_dc.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "platform/base/qt_bridge.h"

VectorDC::VectorDC(const QFont& font) : font_(font) {}

void VectorDC::reset() {
    pen_ = Stroke{};
    brush_ = TColor{255, 255, 255};
    align_ = TA_LEFT | TA_TOP;
}

void VectorDC::SetOrigin(int x, int y) {
    Finish();
    origin_ = TPoint{x, y};
}

void VectorDC::SetFont(const QFont& font) {
    Finish();
    font_ = font;
    reset();
}

void VectorDC::Finish() {
    // A LineTo to the current position can leave a single point, which makes no line.
    if (line_.size() < 2) {
        line_.clear();
        return;
    }
    std::vector<VectorPoint> points;
    points.reserve(line_.size());
    for (const TPoint& p : line_) points.push_back(VectorPoint{p.x + 0.5, p.y + 0.5});
    line_.clear();
    // The window leaves out the last pixel of a line: the last step along the longer axis.
    VectorPoint& end = points.back();
    const VectorPoint& before = points[points.size() - 2];
    // From (2, 3) to (6, 3) there are 4 steps, so the end moves from 6.5 to 5.5; the square cap of
    // a one-pixel line then stops at 6, which covers pixels 2 to 5.
    const double steps = std::max(std::abs(end.x - before.x), std::abs(end.y - before.y));
    if (steps == 0) return;
    end.x -= (end.x - before.x) / steps;
    end.y -= (end.y - before.y) / steps;
    DrawPolyline(points, lineStroke_);
}

void VectorDC::SelectPen(const TPen* pen) {
    pen_ = pen ? Stroke{pen->Color(), pen->Width() < 1 ? 1 : pen->Width()} : Stroke{};
}

void VectorDC::SelectBrush(const TBrush* brush) {
    brush_ = brush ? brush->Color() : TColor{255, 255, 255};
}

void VectorDC::SetROP2(Rop2) {}

void VectorDC::SetTextAlign(unsigned align) { align_ = align; }

void VectorDC::Rectangle(int left, int top, int right, int bottom) {
    Finish();
    if (right <= left || bottom <= top) return;
    DrawRectangle(TRect{left + origin_.x, top + origin_.y, right + origin_.x, bottom + origin_.y},
                  pen_, brush_);
}

// Leaves the held line alone: after a move to that line's end, the next LineTo can still extend
// it.
void VectorDC::MoveTo(int x, int y) { position_ = TPoint{x + origin_.x, y + origin_.y}; }

void VectorDC::LineTo(int x, int y) {
    const TPoint to{x + origin_.x, y + origin_.y};
    // A line that goes on from where the last one ended, with the same pen, extends it.
    if (line_.empty() || line_.back() != position_ || lineStroke_ != pen_) {
        // Finish draws with lineStroke_, so it must run before the new pen is stored there.
        Finish();
        line_.push_back(position_);
        lineStroke_ = pen_;
    }
    // A line to where it stands paints nothing.
    if (to != line_.back()) line_.push_back(to);
    position_ = to;
}

void VectorDC::TextOut(int x, int y, const std::string& text) {
    Finish();
    const QFontMetrics metrics(font_);
    const int width = metrics.horizontalAdvance(ToQt(text));
    const bool centred = (align_ & TA_CENTER) == TA_CENTER;
    const int left = (centred ? x - width / 2 : x) + origin_.x;
    const int top = y + origin_.y;
    DrawText(TRect{left, top, left + width, top + metrics.height()}, top + metrics.ascent(),
             centred, text, font_);
}

TSize VectorDC::GetTextExtent(const std::string& text) {
    const QFontMetrics metrics(font_);
    return TSize{metrics.horizontalAdvance(ToQt(text)), metrics.height()};
}
