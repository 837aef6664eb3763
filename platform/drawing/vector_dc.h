#pragma once

#include <QFont>
#include <string>
#include <vector>

#include "platform/base/dc.h"
#include "platform/base/geometry.h"

// A point of a vector drawing, in pixels: (x + 0.5, y + 0.5) is the centre of pixel (x, y).
struct VectorPoint {
    double x = 0;
    double y = 0;
};

// A drawing context for vector pictures (PDF, SVG): the same calls as a window's context, but
// a line stays a line, a rectangle a rectangle and a text a text, so that they print sharp at
// any resolution. A pixel of the window is the square from (x, y) to (x + 1, y + 1). A line
// runs through the centres of the pixels the window paints, with square ends, and leaves out
// the last pixel as the window does: a horizontal or vertical line covers exactly the window's
// pixels, and a rectangle's outline and fill too. Lines drawn one after the other with the
// same pen are held back and drawn as one polyline. R2_NOT cannot be kept in a picture that
// is printed; lines in that mode are drawn in the pen's colour.
class VectorDC : public TDC {
  public:
    explicit VectorDC(const QFont& font);

    // Whatever is drawn from now on lands moved by (x, y).
    void SetOrigin(int x, int y);
    // The font from now on; pen, brush, mode and alignment go back to the defaults.
    void SetFont(const QFont& font);
    // Draws the lines held back; to be called before the picture or page ends.
    void Finish();

    void SelectPen(const TPen* pen) override;
    void SelectBrush(const TBrush* brush) override;
    void SetROP2(Rop2 mode) override;
    void SetTextAlign(unsigned align) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;
    TSize GetTextExtent(const std::string& text) override;

  protected:
    struct Stroke {
        TColor colour;
        int width = 1;
        bool operator==(const Stroke&) const = default;
    };
    // A line through points (at least two), drawn with square ends and round joins.
    virtual void DrawPolyline(const std::vector<VectorPoint>& points, Stroke stroke) = 0;
    // The rectangle's pixels filled, its outermost ones in the outline's colour.
    virtual void DrawRectangle(const TRect& box, Stroke outline, TColor fill) = 0;
    // A text in black on the white box it fills; its baseline at y baseline. A centred text
    // is centred on the box's middle, a left-aligned one starts at its left edge.
    virtual void DrawText(const TRect& box, int baseline, bool centred, const std::string& text,
                          const QFont& font) = 0;

  private:
    void reset();

    QFont font_;
    TPoint origin_;
    Stroke pen_;
    TColor brush_{255, 255, 255};
    unsigned align_ = TA_LEFT | TA_TOP;
    TPoint position_;
    std::vector<TPoint> line_;  // the polyline held back, drawn with lineStroke_
    Stroke lineStroke_;
};
