#pragma once

#include <QFont>
#include <QPainter>
#include <string>
#include <vector>

#include "platform/drawing/vector_dc.h"

// A vector context over a painter of a PDF document: lines as PDF paths, texts as PDF text
// in the embedded font. The painter's coordinates are pixels at 96 per inch.
class PdfDC final : public VectorDC {
  public:
    PdfDC(QPainter& painter, const QFont& font);

  protected:
    void DrawPolyline(const std::vector<VectorPoint>& points, Stroke stroke) override;
    void DrawRectangle(const TRect& box, Stroke outline, TColor fill) override;
    void DrawText(const TRect& box, int baseline, bool centred, const std::string& text,
                  const QFont& font) override;

  private:
    QPainter& painter_;
};
