#include "editions/basic_line.h"

#include "engine/random.h"
#include "engine/test_run.h"
#include "platform/base/dc.h"
#include "platform/screen/screen.h"

TPen* LinePen = nullptr;

namespace {
void DrawLine(TDC& dc, TSize screen) {
    if (TestRun.LineOrientation == 0) {
        dc.MoveTo(TestRun.LinePos, 0);
        dc.LineTo(TestRun.LinePos, screen.cy);
    } else {
        dc.MoveTo(0, TestRun.LinePos);
        dc.LineTo(screen.cx, TestRun.LinePos);
    }
}

// Moves the line of the current orientation one step; at an edge it bounces, or switches to
// switchTo when the random line is chosen and the drawn r says so.
void stepOrientation(TDC& dc, TSize screen, int extent, bool switches, std::int16_t switchTo) {
    if (TestRun.LineShown) DrawLine(dc, screen);
    TestRun.LinePos += TestRun.LineStep;
    DrawLine(dc, screen);
    TestRun.LineShown = true;
    if (TestRun.LinePos > extent || TestRun.LinePos < 0) {
        if (TestRun.RandomLine && switches) {
            TestRun.LineOrientation = switchTo;
            TestRun.LinePos = 0;
            TestRun.LineStep = 10;
            // The line that ran off is out of sight; the next one starts afresh.
            TestRun.LineShown = false;
        } else {
            TestRun.LineStep = -TestRun.LineStep;
        }
    }
}
}  // namespace

void BasicStepLine(TDC& dc, TSize screen) {
    const int r = RandomGenerator.Random(2);
    if (TestRun.LineOrientation == 0) stepOrientation(dc, screen, screen.cx, r == 1, 1);
    if (TestRun.LineOrientation == 1) stepOrientation(dc, screen, screen.cy, r == 0, 0);
}

void BasicStepLineOnScreen() { BasicStepLine(*TestRun.ScreenDC, GetScreenSize()); }
