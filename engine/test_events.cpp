/*
 * Turns what happens during a grid into TestEvent records in TestRun.Events. The functions that
 * note events fill in the fields and end in note, which adds the time and the phase.
 */
#include "engine/test_events.h"

#include <cmath>
#include <cstdlib>

#include "engine/test_run.h"
#include "platform/dialogs/window.h"

namespace {
void note(TestEvent event, double clock) {
    if (!TestRun.Events) return;
    // Relative to StartTime: a reading of 12.5 s with a start at 10 s gives 2500000.
    event.Micros = std::llround((clock - TestRun.StartTime) * 1e6);
    event.Phase = TestRun.PracticeRunning ? EventPhase::Practice : EventPhase::Test;
    TestRun.Events->Add(event);
}
}  // namespace

void NoteEvent(EventKind kind, double clock, std::int16_t number, std::int16_t required, bool hit) {
    TestEvent event;
    event.Kind = kind;
    event.Number = number;
    event.Required = required;
    event.Hit = hit;
    note(event, clock);
}

void NotePress(double clock, std::int16_t number, std::int16_t required, bool hit) {
    NoteEvent(EventKind::Press, clock, number, required, hit);
}

void NoteEnd(double clock, EndCause cause) {
    TestEvent event;
    event.Kind = EventKind::End;
    event.Required = TestRun.NextNumber;
    event.Cause = cause;
    note(event, clock);
}

void NoteGridResult(int result) {
    if (result == IDCANCEL) NoteEnd(ReadClock(), EndCause::Examiner);
}

bool PastLastNumber(std::int16_t next, std::int16_t step, std::int16_t endNumber) {
    if (step > 0) return next > endNumber;
    // Going down, endNumber is still the top of the set: for odd numbers 99 + 2 - 100 = 1, so 1 is
    // still due and -1 is past.
    return next < endNumber + std::abs(step) - 100;
}
