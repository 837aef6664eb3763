/*
 * Turns drawing calls into shapes on the one screen surface that the contexts share. Each context
 * keeps its own pen, brush, mode and position, which count only when a later Rectangle or LineTo
 * reads them. A line starts where MoveTo or the previous LineTo ended.
 */
#include "platform/screen/display_dc.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include "platform/base/qt_bridge.h"
#include "platform/screen/screen_surface.h"

namespace {

int liveDisplayContexts = 0;

// A context for the whole display: everything it draws goes onto the screen surface.
class DisplayDC : public TDC {
  public:
    DisplayDC() { ++liveDisplayContexts; }
    ~DisplayDC() override { --liveDisplayContexts; }

    // The colour is copied, so the pen need not outlive the call; null selects black.
    void SelectPen(const TPen* pen) override { pen_ = pen ? pen->Color() : TColor{0, 0, 0}; }
    void SelectBrush(const TBrush* brush) override {
        brush_ = brush ? brush->Color() : TColor{255, 255, 255};
    }
    void SetROP2(Rop2 mode) override { mode_ = mode; }
    void SetTextAlign(unsigned) override {}
    void Rectangle(int left, int top, int right, int bottom) override {
        // Right and bottom lie outside: left 10 and right 15 give a width of 5, pixels 10 to 14.
        ScreenSurface::Instance().AddRectangle(QRect(left, top, right - left, bottom - top),
                                               ToQt(pen_), ToQt(brush_));
    }
    void MoveTo(int x, int y) override { position_ = QPoint(x, y); }
    void LineTo(int x, int y) override {
        const QPoint to(x, y);
        // In this mode the pen is ignored, and a second call with the same two ends in the same
        // order removes the line.
        if (mode_ == R2_NOT) {
            ScreenSurface::Instance().ToggleInvertedLine(position_, to);
        } else {
            ScreenSurface::Instance().AddLine(position_, to, ToQt(pen_));
        }
        position_ = to;
    }
    void TextOut(int, int, const std::string&) override {}
    TSize GetTextExtent(const std::string& text) override {
        const QFontMetrics metrics(QGuiApplication::font());
        return TSize{metrics.horizontalAdvance(ToQt(text)), metrics.height()};
    }

  private:
    TColor pen_{0, 0, 0};
    TColor brush_{255, 255, 255};
    Rop2 mode_ = R2_COPYPEN;
    QPoint position_;
};

}  // namespace

TDC* CreateDisplayDC() { return new DisplayDC(); }

// The virtual destructor lowers the live count; null is ignored.
void DeleteDC(TDC* dc) { delete dc; }

int LiveDisplayDCs() { return liveDisplayContexts; }
