/*
 * Sweeps a line across the screen by inverting pixels. NewLine chooses orientation, direction and
 * starting edge, and StepLine moves the line and calls NewLine again past an edge. The line's
 * state is kept in TestRun between timer calls.
 */
#include "engine/distraction_line.h"

#include "engine/random.h"
#include "engine/test_run.h"
#include "platform/base/dc.h"
#include "platform/screen/screen.h"

namespace {
void DrawLine(TDC& dc) {
    dc.MoveTo(TestRun.LineStart.x, TestRun.LineStart.y);
    dc.LineTo(TestRun.LineEnd.x, TestRun.LineEnd.y);
}
}  // namespace

void NewLine(TSize screen) {
    if (TestRun.LineKind == LINE_RANDOM) {
        TestRun.LineOrientation = static_cast<std::int16_t>(RandomGenerator.Random(2));
        TestRun.LineDirection = static_cast<std::int16_t>(RandomGenerator.Random(2) * 2 - 1);
    } else {
        TestRun.LineOrientation = TestRun.LineKind;
    }
    // A fixed line alternates: after a sweep from 0 to cx the next runs back from cx. A random
    // direction is negated too, which leaves it random.
    TestRun.LineDirection = static_cast<std::int16_t>(-TestRun.LineDirection);
    const int cx = screen.cx;
    const int cy = screen.cy;
    if (TestRun.LineOrientation == 0) {
        const int x = TestRun.LineDirection > 0 ? 0 : cx;
        TestRun.LineStart = TPoint{x, 0};
        TestRun.LineEnd = TPoint{x, cy};
    } else {
        const int y = TestRun.LineDirection > 0 ? 0 : cy;
        TestRun.LineStart = TPoint{0, y};
        TestRun.LineEnd = TPoint{cx, y};
    }
}

void StepLine(TDC& dc, TSize screen) {
    // Drawing at the old place inverts those pixels back, so this must come before the coordinates
    // change.
    if (TestRun.LineShown) DrawLine(dc);
    const int delta = 5 * TestRun.LineDirection;
    if (TestRun.LineOrientation == 1) {
        TestRun.LineStart.y += delta;
        TestRun.LineEnd.y += delta;
        if (TestRun.LineStart.y < 0 || TestRun.LineStart.y > screen.cy) NewLine(screen);
    } else {
        TestRun.LineStart.x += delta;
        TestRun.LineEnd.x += delta;
        if (TestRun.LineStart.x < 0 || TestRun.LineStart.x > screen.cx) NewLine(screen);
    }
    DrawLine(dc);
    TestRun.LineShown = true;
}

void StepLineOnScreen() { StepLine(*TestRun.ScreenDC, GetScreenSize()); }
