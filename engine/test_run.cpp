/*
 * Holds the one TestRun record and its start values; the basic edition's are the shared ones with
 * two fields changed.
 */
#include "engine/test_run.h"

#include "platform/system/clock.h"

TTestRun TestRun;

void SetTestRunDefaults() {
    // Resetting the whole record would lose these two pointers, so they are carried across it.
    TDC* screen = TestRun.ScreenDC;
    TestEvents* events = TestRun.Events;
    TestRun = TTestRun{};
    TestRun.ScreenDC = screen;
    TestRun.Events = events;
    TestRun.NextNumber = 0;
    TestRun.Step = 1;
    TestRun.EndNumber = 99;
    TestRun.ShufflePeriodMs = 10000;
    TestRun.PracticeEnabled = false;
    TestRun.PracticeTime = 0;
}

void SetBasicTestRunDefaults() {
    SetTestRunDefaults();
    TestRun.ShufflePeriodMs = 0;
    TestRun.LineOrientation = LINE_HORIZONTAL;
}

double ReadClock() { return MonotonicSeconds(); }
