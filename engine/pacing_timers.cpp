/*
 * Holds the timer callbacks that pace a test while its grid is open. The reshuffle and the time
 * limit find the grid through TestRun.ActiveGrid and leave it alone when that is null.
 */
#include "engine/pacing_timers.h"

#include "engine/grid_dialog.h"
#include "engine/grid_numbers.h"
#include "engine/random.h"
#include "engine/test_events.h"
#include "engine/test_run.h"
#include "platform/sound/beep.h"

void ShuffleTick() {
    if (!TestRun.ActiveGrid) return;
    Reshuffle(*TestRun.ActiveGrid);
    NoteEvent(EventKind::Reshuffle, ReadClock());
}

void MetronomeTick() {
    // Read before the beep, so that the time the call takes does not enter the beat's.
    const double beat = ReadClock();
    MessageBeep(0);
    NoteEvent(EventKind::Beat, beat);
}

void CheckTimeLimit() {
    if (TestRun.TimeLimit == 0) return;
    const double elapsed = ReadClock() - TestRun.StartTime;
    // RunTest has this checked once a second: with a limit of 60, the grid ends at the first check
    // later than 60 s.
    if (elapsed > TestRun.TimeLimit && TestRun.ActiveGrid) {
        NoteEnd(TestRun.StartTime + elapsed, EndCause::TimeLimit);
        // Result 0 is not IDCANCEL, so NoteGridResult adds no second end.
        TestRun.ActiveGrid->EndDialog(0);
    }
}

void Reshuffle(TGridDialog& grid) {
    CellNumbers numbers{};
    CellMarks crossed{};
    for (int i = 1; i <= 100; ++i) {
        numbers[i - 1] = grid.Cells[i]->Number;
        crossed[i - 1] = grid.Cells[i]->Crossed;
    }
    ReshuffleNumbers(RandomGenerator, numbers, crossed);
    for (int i = 1; i <= 100; ++i) {
        grid.Cells[i]->Number = numbers[i - 1];
        grid.Cells[i]->Crossed = crossed[i - 1];
    }
    Relabel(grid);
}

void Relabel(TGridDialog& grid) {
    for (int i = 1; i <= 100; ++i) {
        TCellButton* cell = grid.Cells[i];
        cell->SetText(CellText(cell->Number, cell->Crossed, TestRun.CrossOut));
    }
}
