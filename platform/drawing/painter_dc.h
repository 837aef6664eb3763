/*
 * Keeps the drawing state that the painter itself does not hold between calls.
 */
#pragma once

#include <QFont>
#include <QPainter>

#include "platform/base/dc.h"

// A drawing context over a Qt painter: the paint context of a window.
class PainterDC : public TDC {
  public:
    // The painter is held by reference and must outlive this context; its font and antialiasing
    // are changed at once.
    PainterDC(QPainter& painter, const QFont& font);
    void SelectPen(const TPen* pen) override;
    void SelectBrush(const TBrush* brush) override;
    void SetROP2(Rop2 mode) override;
    void SetTextAlign(unsigned align) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;
    TSize GetTextExtent(const std::string& text) override;

  private:
    void applyPen();
    QPainter& painter_;
    QFont font_;
    TColor penColor_{0, 0, 0};
    int penWidth_ = 1;
    TColor brushColor_{255, 255, 255};
    Rop2 mode_ = R2_COPYPEN;
    unsigned align_ = TA_LEFT | TA_TOP;
    // Where the next line starts: set by MoveTo and moved to the end point by LineTo.
    QPoint position_;
};
