#pragma once

#include <vector>

#include "platform/base/dc.h"

// A drawing context that keeps every line drawn on it, from MoveTo's point to LineTo's, and
// counts everything else drawn so a test can tell that nothing but lines was drawn.
class LineRecorder final : public TDC {
  public:
    struct Segment {
        TPoint from, to;
        bool operator==(const Segment&) const = default;
    };

    void SelectPen(const TPen*) override { ++otherCalls; }
    void SelectBrush(const TBrush*) override { ++otherCalls; }
    void SetROP2(Rop2) override { ++otherCalls; }
    void SetTextAlign(unsigned) override { ++otherCalls; }
    void Rectangle(int, int, int, int) override { ++otherCalls; }
    void MoveTo(int x, int y) override { position_ = TPoint{x, y}; }
    void LineTo(int x, int y) override {
        lines.push_back(Segment{position_, TPoint{x, y}});
        position_ = TPoint{x, y};
    }
    void TextOut(int, int, const std::string&) override { ++otherCalls; }
    TSize GetTextExtent(const std::string&) override {
        ++otherCalls;
        return {};
    }

    std::vector<Segment> lines;
    int otherCalls = 0;

  private:
    TPoint position_;
};
