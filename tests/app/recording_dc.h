/*
 * Lets drawing code run without a screen and leaves a list of its calls to inspect. The overrides
 * pass their arguments to one private method, which adds the pen, brush and position held at that
 * moment. The text measure is fixed, so layouts that use it don't depend on fonts.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/dc.h"

// A drawing context that draws nothing and writes down every call in order, each with the pen
// and brush selected when it was made. Every character measures charWidth × 16 pixels.
class RecordingDC final : public TDC {
  public:
    enum class Op {
        SelectPen,
        SelectBrush,
        SetROP2,
        SetTextAlign,
        Rectangle,
        MoveTo,
        LineTo,
        TextOut,
        GetTextExtent
    };

    struct Call {
        Op op;
        std::vector<int> args;
        std::string text;
        // Borrowed, not copied: the pen must still exist when a reader follows this pointer.
        const TPen* pen = nullptr;
        const TBrush* brush = nullptr;
        TPoint from;  // the current position before a LineTo
    };

    explicit RecordingDC(int charWidth) : charWidth_(charWidth) {}

    void SelectPen(const TPen* pen) override {
        // Set before recording, so the entry of a selection already carries the new pen.
        pen_ = pen;
        Record(Op::SelectPen, {});
    }
    void SelectBrush(const TBrush* brush) override {
        brush_ = brush;
        Record(Op::SelectBrush, {});
    }
    void SetROP2(Rop2 mode) override { Record(Op::SetROP2, {mode}); }
    void SetTextAlign(unsigned align) override {
        Record(Op::SetTextAlign, {static_cast<int>(align)});
    }
    void Rectangle(int left, int top, int right, int bottom) override {
        Record(Op::Rectangle, {left, top, right, bottom});
    }
    void MoveTo(int x, int y) override {
        Record(Op::MoveTo, {x, y});
        position_ = {x, y};
    }
    void LineTo(int x, int y) override {
        // Recorded before the position moves: MoveTo(2, 3), then LineTo(8, 3) gives from (2, 3)
        // and args {8, 3}.
        Record(Op::LineTo, {x, y});
        position_ = {x, y};
    }
    void TextOut(int x, int y, const std::string& text) override {
        Record(Op::TextOut, {x, y}, text);
    }
    TSize GetTextExtent(const std::string& text) override {
        Record(Op::GetTextExtent, {}, text);
        // Counts bytes: with charWidth 8, "abc" is 24 wide, and a two-byte UTF-8 character counts
        // as 16.
        return TSize{charWidth_ * static_cast<int>(text.size()), 16};
    }

    // Later drawing calls may reallocate the list, so don't hold references to its elements across
    // them.
    const std::vector<Call>& Calls() const { return calls_; }

  private:
    void Record(Op op, std::vector<int> args, std::string text = {}) {
        calls_.push_back(Call{op, std::move(args), std::move(text), pen_, brush_, position_});
    }

    int charWidth_;
    const TPen* pen_ = nullptr;
    const TBrush* brush_ = nullptr;
    TPoint position_;
    std::vector<Call> calls_;
};
