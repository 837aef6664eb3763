/*
 * Runs one full-edition test from the main window's settings. RunTest blanks the screen, runs the
 * preliminary grid if it is chosen, copies the settings into TestRun, starts the timers and runs
 * the test grid; the cells and timer callbacks work through TestRun meanwhile. Afterwards it stops
 * the timers, computes the correction from the preliminary time and has the screen repainted.
 */
#include "engine/test_sequence.h"

#include <cstdlib>

#include "engine/distraction_line.h"
#include "engine/grid_dialog.h"
#include "engine/pacing_timers.h"
#include "engine/practice_dialog.h"
#include "engine/test_events.h"
#include "engine/test_run.h"
#include "platform/base/dc.h"
#include "platform/dialogs/application.h"
#include "platform/dialogs/window.h"
#include "platform/screen/display_dc.h"
#include "platform/screen/screen.h"
#include "resources/main_dialog_ids.h"

namespace {
constexpr int kLinePeriodMs = 15;

bool Checked(TDialog& window, int id) { return window.Item(id).GetCheck() == BF_CHECKED; }

void RunGrid(TGridDialog* grid) {
    // The timer callbacks reach the grid through this pointer; clearing it afterwards makes a late
    // tick find none.
    TestRun.ActiveGrid = grid;
    NoteGridResult(ExecDialog(grid));
    TestRun.ActiveGrid = nullptr;
}
}  // namespace

int ReachedCount() {
    for (int i = 0; i < 100; ++i) {
        if (TestRun.HitTimes[i] == 0) return i + 1;
    }
    return 100;
}

void ReadNumberSet(TDialog& window) {
    if (Checked(window, ID_EVEN_NUMBERS)) {
        TestRun.NextNumber = 0, TestRun.Step = 2, TestRun.EndNumber = 98;
    }
    if (Checked(window, ID_ODD_NUMBERS)) {
        TestRun.NextNumber = 1, TestRun.Step = 2, TestRun.EndNumber = 99;
    }
    if (Checked(window, ID_ALL_NUMBERS)) {
        TestRun.NextNumber = 0, TestRun.Step = 1, TestRun.EndNumber = 99;
    }
    // Must come last, since it turns round the set chosen above: odd numbers become start 99, step
    // -2. EndNumber stays 99, which PastLastNumber counts on.
    if (Checked(window, ID_DESCENDING)) {
        TestRun.NextNumber = TestRun.EndNumber;
        TestRun.Step = static_cast<std::int16_t>(-TestRun.Step);
    }
}

void RunTest(TDialog& window, const EditValueReader& editValue) {
    TestRun.CrossOut = Checked(window, ID_CROSS_OUT);
    if (TestRun.Events) TestRun.Events->Clear();
    window.SetRedraw(false);
    // The blank covers the whole screen, whatever its size.
    const TSize screen = GetScreenSize();
    // A context of its own, since drawing the rectangle with the inverting TestRun.ScreenDC would
    // invert the screen instead of covering it.
    TDC* blanking = CreateDisplayDC();
    blanking->Rectangle(0, 0, screen.cx, screen.cy);

    TestRun.PracticeEnabled = window.Item(ID_PRACTICE).GetCheck() != 0;
    TestRun.PracticeTime = 0;
    if (TestRun.PracticeEnabled) {
        // The preliminary grid is counted like an upward test from 0; a hit on 1 while
        // PracticeRunning is set closes it.
        TestRun.NextNumber = 0;
        TestRun.Step = 1;
        TestRun.HitTimes.fill(0);
        TestRun.PracticeRunning = true;
        TestRun.StartTime = ReadClock();
        RunGrid(new TPracticeDialog(&window));
        TestRun.PracticeTime = ReadClock() - TestRun.StartTime;
    }
    TestRun.PracticeRunning = false;

    // Comes after the preliminary grid, which overwrites NextNumber and Step.
    ReadNumberSet(window);
    if (Checked(window, ID_LINE_RANDOM)) TestRun.LineKind = LINE_RANDOM;
    if (Checked(window, ID_LINE_VERTICAL)) TestRun.LineKind = LINE_VERTICAL;
    if (Checked(window, ID_LINE_HORIZONTAL)) TestRun.LineKind = LINE_HORIZONTAL;
    if (Checked(window, ID_LINE_NONE)) TestRun.LineKind = LINE_NONE;

    TestRun.TimeLimit = editValue(ID_TIME_LIMIT);
    TestRun.MetronomeMs = editValue(ID_METRONOME_MS);
    TestRun.ShufflePeriodMs =
        static_cast<std::int32_t>(static_cast<std::int64_t>(editValue(ID_RESHUFFLE)) * 1000);

    // NewLine negates this, so a fixed line's first sweep starts at the left or top edge.
    TestRun.LineDirection = -1;
    TestRun.LineShown = false;
    NewLine(screen);

    // A period of 0 or less starts no timer.
    const bool shuffle = TestRun.ShufflePeriodMs > 0;
    const bool metronome = TestRun.MetronomeMs > 0;
    const bool line = TestRun.LineKind != LINE_NONE;
    if (shuffle) window.SetTimer(SHUFFLE_TIMER, TestRun.ShufflePeriodMs, ShuffleTick);
    window.SetTimer(LIMIT_TIMER, 1000, CheckTimeLimit);
    if (metronome) window.SetTimer(METRONOME_TIMER, TestRun.MetronomeMs, MetronomeTick);
    if (line) window.SetTimer(LINE_TIMER, kLinePeriodMs, StepLineOnScreen);

    // Set again here, so that the test's event times and its time limit leave out the preliminary
    // grid.
    TestRun.StartTime = ReadClock();
    TestRun.HitTimes.fill(0);
    RunGrid(new TGridDialog(&window));

    if (shuffle) window.KillTimer(SHUFFLE_TIMER);
    window.KillTimer(LIMIT_TIMER);
    if (metronome) window.KillTimer(METRONOME_TIMER);
    if (line) window.KillTimer(LINE_TIMER);

    TestRun.Correction = TestRun.PracticeTime * ReachedCount() / std::abs(TestRun.Step);
    if (TestRun.Correction < 0) TestRun.Correction = 0;
    window.SetRedraw(true);
    DeleteDC(blanking);
    InvalidateScreenRect(TRect{0, 0, screen.cx, screen.cy});
}
