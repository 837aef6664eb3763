#pragma once

#include <QFont>
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/drawing/vector_dc.h"

// A vector context that writes an SVG drawing of size pixels: rectangles, polylines and
// texts as SVG elements, one user unit a pixel. Text() is the whole document once Finish()
// has drawn what was held back.
class SvgDC final : public VectorDC {
  public:
    SvgDC(TSize size, const QFont& font);
    // The document so far, closed.
    std::string Text() const { return body_ + "</svg>\n"; }

  protected:
    void DrawPolyline(const std::vector<VectorPoint>& points, Stroke stroke) override;
    void DrawRectangle(const TRect& box, Stroke outline, TColor fill) override;
    void DrawText(const TRect& box, int baseline, bool centred, const std::string& text,
                  const QFont& font) override;

  private:
    static void AppendStroke(std::string& out, Stroke stroke);
    std::string body_;
};
