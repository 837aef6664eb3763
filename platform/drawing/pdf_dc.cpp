#include "platform/drawing/pdf_dc.h"

#include <QPolygonF>

#include "platform/base/qt_bridge.h"

namespace {
QPen StrokePen(TColor colour, int width, Qt::PenJoinStyle join) {
    return QPen(QBrush(ToQt(colour)), width, Qt::SolidLine, Qt::SquareCap, join);
}
}  // namespace

PdfDC::PdfDC(QPainter& painter, const QFont& font) : VectorDC(font), painter_(painter) {}

void PdfDC::DrawPolyline(const std::vector<VectorPoint>& points, Stroke stroke) {
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(points.size()));
    for (const VectorPoint& p : points) line.append(QPointF(p.x, p.y));
    painter_.setPen(StrokePen(stroke.colour, stroke.width, Qt::RoundJoin));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPolyline(line);
}

void PdfDC::DrawRectangle(const TRect& box, Stroke outline, TColor fill) {
    // The outline's centre line half a pixel inside the box: outline and fill cover the box.
    painter_.setPen(StrokePen(outline.colour, outline.width, Qt::MiterJoin));
    painter_.setBrush(ToQt(fill));
    painter_.drawRect(QRectF(box.left + 0.5, box.top + 0.5, box.Width() - 1, box.Height() - 1));
}

void PdfDC::DrawText(const TRect& box, int baseline, bool, const std::string& text,
                     const QFont& font) {
    painter_.fillRect(ToQt(box), Qt::white);
    painter_.setPen(Qt::black);
    // Without shaping, letters such as "ffi" stay letters rather than becoming one ligature
    // glyph: a file's name, a path or a key copied out of the page, or searched for in it,
    // must be exactly the characters written.
    QFont letters(font);
    letters.setStyleStrategy(QFont::PreferNoShaping);
    painter_.setFont(letters);
    painter_.drawText(QPointF(box.left, baseline), ToQt(text));
}
