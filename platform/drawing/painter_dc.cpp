/*
 * Carries out drawing calls on a Qt painter, pixel by pixel for thin lines. The selected pen,
 * brush, mode and alignment are kept as values and applied when something is drawn, because texts
 * and shapes set the painter's pen and composition mode differently.
 */
#include "platform/drawing/painter_dc.h"

#include <QFontMetrics>

#include "platform/base/qt_bridge.h"
#include "platform/drawing/pixel_fill.h"

PainterDC::PainterDC(QPainter& painter, const QFont& font) : painter_(painter), font_(font) {
    painter_.setFont(font_);
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

void PainterDC::SelectPen(const TPen* pen) {
    // Colour and width are copied, so the pen need not outlive the call; null selects a black pen
    // of width 1.
    penColor_ = pen ? pen->Color() : TColor{0, 0, 0};
    penWidth_ = pen ? pen->Width() : 1;
}

void PainterDC::SelectBrush(const TBrush* brush) {
    brushColor_ = brush ? brush->Color() : TColor{255, 255, 255};
}

void PainterDC::SetROP2(Rop2 mode) { mode_ = mode; }

void PainterDC::SetTextAlign(unsigned align) { align_ = align; }

void PainterDC::applyPen() {
    QPen pen(ToQt(penColor_));
    // Width 0 is Qt's cosmetic pen, one pixel wide under any transform.
    pen.setWidth(penWidth_ <= 1 ? 0 : penWidth_);
    painter_.setPen(pen);
    painter_.setCompositionMode(mode_ == R2_NOT ? QPainter::RasterOp_NotDestination
                                                : QPainter::CompositionMode_SourceOver);
}

void PainterDC::Rectangle(int left, int top, int right, int bottom) {
    applyPen();
    if (penWidth_ <= 1) {
        // Right and bottom lie outside the box: (0, 0, 10, 5) covers x 0 to 9 and y 0 to 4, with 1
        // to 8 and 1 to 3 filled inside.
        const QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));
        const QRect inside = box.adjusted(1, 1, -1, -1);
        if (inside.isValid()) painter_.fillRect(inside, ToQt(brushColor_));
        FillOutline(painter_, box, ToQt(penColor_));
        return;
    }
    painter_.setBrush(ToQt(brushColor_));
    painter_.drawRect(left, top, right - left - 1, bottom - top - 1);
}

void PainterDC::MoveTo(int x, int y) { position_ = QPoint(x, y); }

void PainterDC::LineTo(int x, int y) {
    applyPen();
    if (penWidth_ <= 1) {
        FillLinePixels(painter_, position_, QPoint(x, y), ToQt(penColor_));
    } else {
        painter_.drawLine(position_, QPoint(x, y));
    }
    position_ = QPoint(x, y);
}

void PainterDC::TextOut(int x, int y, const std::string& text) {
    const QString qtext = ToQt(text);
    const QFontMetrics metrics(font_);
    const int width = metrics.horizontalAdvance(qtext);
    // Centred text 40 pixels wide at x = 100 starts at 80.
    const int left = (align_ & TA_CENTER) == TA_CENTER ? x - width / 2 : x;
    const QRect box(left, y, width, metrics.height());
    // Resets a mode left by an inverting pen, which would otherwise invert the text and its white
    // box.
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.fillRect(box, Qt::white);
    painter_.setPen(Qt::black);
    painter_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, qtext);
}

TSize PainterDC::GetTextExtent(const std::string& text) {
    const QFontMetrics metrics(font_);
    return TSize{metrics.horizontalAdvance(ToQt(text)), metrics.height()};
}
