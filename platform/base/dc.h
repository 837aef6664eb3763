#pragma once

#include <string>

#include "platform/base/gdi.h"
#include "platform/base/geometry.h"

// Drawing modes of a context.
enum Rop2 { R2_COPYPEN = 13, R2_NOT = 6 };

// Text alignment flags: the reference point of a text.
enum TextAlign : unsigned { TA_LEFT = 0, TA_TOP = 0, TA_CENTER = 6 };

// A drawing context: the window system's surface for lines, rectangles and texts. Its defaults
// are a black solid pen of width 1, a white brush, copy mode, left-top aligned text in the
// context's font, black text on an opaque white background. Strings are UTF-8.
class TDC {
  public:
    virtual ~TDC() = default;

    // Selecting nullptr selects the context's default pen or brush.
    virtual void SelectPen(const TPen* pen) = 0;
    virtual void SelectBrush(const TBrush* brush) = 0;
    virtual void SetROP2(Rop2 mode) = 0;
    virtual void SetTextAlign(unsigned align) = 0;

    // Outline with the pen, fill with the brush; right and bottom lie just outside.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // Draws from the current position to (x, y), which becomes the current position.
    virtual void LineTo(int x, int y) = 0;
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual TSize GetTextExtent(const std::string& text) = 0;
};
