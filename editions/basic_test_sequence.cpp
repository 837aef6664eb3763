/*
 * Runs one test of the basic edition from the choices in the main window. BasicRunTest copies them
 * into TestRun, blanks the screen, starts the timers and runs the grid dialog, during which the
 * timer callbacks draw and beep. Once the grid closes it stops the timers and restores the drawing
 * mode.
 */
#include "editions/basic_test_sequence.h"

#include <cmath>

#include "app/main_window.h"
#include "editions/basic_line.h"
#include "engine/grid_dialog.h"
#include "engine/pacing_timers.h"
#include "engine/random.h"
#include "engine/test_events.h"
#include "engine/test_run.h"
#include "engine/test_sequence.h"
#include "platform/dialogs/application.h"
#include "platform/screen/screen.h"
#include "resources/main_dialog_ids.h"

namespace {
constexpr int kLineTimer = 1;
constexpr int kMetronomeTimer = 2;
constexpr int kLinePeriodMs = 10;
}  // namespace

int BasicMetronomePeriod(int beatsPerMinute) {
    // Zero cannot be divided by; other entries divide a minute, so 90 beats give 666.67, rounded
    // to 667 ms.
    if (beatsPerMinute == 0) return 65535;
    return static_cast<int>(std::lround(60000.0 / beatsPerMinute));
}

void BasicRunTest(TMainWindow& window) {
    TestRun.CrossOut = window.Item(ID_BASIC_CROSS_OUT).GetCheck() != 0;
    ReadNumberSet(window);
    // With the random button checked the orientation is 1, so a random line starts out horizontal.
    TestRun.LineOrientation = window.Item(ID_BASIC_VERTICAL).GetCheck() == BF_CHECKED ? 0 : 1;
    TestRun.RandomLine = window.Item(ID_BASIC_RANDOM).GetCheck() == BF_CHECKED;
    TestRun.HitTimes.fill(0);
    if (TestRun.Events) TestRun.Events->Clear();
    window.SetRedraw(false);

    // The blank covers the whole screen, drawn while the screen context is in copy mode.
    const TSize screen = GetScreenSize();
    TDC& dc = *TestRun.ScreenDC;
    dc.SelectPen(nullptr);
    dc.SelectBrush(nullptr);
    dc.Rectangle(0, 0, screen.cx, screen.cy);

    const int period = BasicMetronomePeriod(window.DigitValue(ID_BASIC_METRONOME));
    TestRun.LinePos = 0;
    TestRun.LineStep = 5;
    TestRun.LineShown = false;
    RandomGenerator.SeedFromTimeOfDay();
    // Inverting makes a second drawing of the same line erase the first, which BasicStepLine
    // relies on. The blank above has to come before this.
    dc.SetROP2(R2_NOT);
    dc.SelectPen(LinePen);

    if (window.Item(ID_BASIC_NONE).GetCheck() != BF_CHECKED) {
        window.SetTimer(kLineTimer, kLinePeriodMs, BasicStepLineOnScreen);
    }
    window.SetTimer(kMetronomeTimer, period, MetronomeTick);
    // The events of the test are timed from here.
    TestRun.StartTime = ReadClock();
    NoteGridResult(ExecDialog(new TGridDialog(&window, GridRules{false})));
    window.KillTimer(kLineTimer);
    window.KillTimer(kMetronomeTimer);

    dc.SetROP2(R2_COPYPEN);
    window.SetRedraw(true);
    InvalidateScreenRect(TRect{0, 0, screen.cx, screen.cy});
}
