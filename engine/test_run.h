#pragma once

#include <array>
#include <cstdint>

#include "platform/base/geometry.h"

class TDC;
class TGridDialog;
class TestEvents;

enum LineKinds : std::int16_t {
    LINE_VERTICAL = 0,
    LINE_HORIZONTAL = 1,
    LINE_RANDOM = 2,
    LINE_NONE = 3
};

// The one program-wide record of the test engine: the settings in force for the current test,
// the clock readings used while the grid is shown, and the results of the current or last test.
// The basic edition uses the shared fields and its own three line fields.
struct TTestRun {
    TGridDialog* ActiveGrid = nullptr;
    bool PracticeRunning = false;
    std::array<double, 100> HitTimes{};
    double LastHitTime = 0;
    std::int16_t NextNumber = 0;
    std::int16_t Step = 0;
    std::int16_t EndNumber = 0;
    std::int32_t ShufflePeriodMs = 0;
    std::int32_t MetronomeMs = 0;
    bool CrossOut = false;
    double StartTime = 0;
    double TimeLimit = 0;
    bool PracticeEnabled = false;
    double PracticeTime = 0;
    double Correction = 0;
    std::int16_t LineKind = 0;
    std::int16_t LineOrientation = 0;
    TPoint LineStart;
    TPoint LineEnd;
    std::int16_t LineDirection = 0;
    TDC* ScreenDC = nullptr;
    // Whether the distraction line stands on the screen now, so that the first step of a sweep
    // that starts afresh removes nothing.
    bool LineShown = false;
    // Every press, reshuffle, beat and end of the current or last test, kept by the main window
    // for its whole life; none where no window keeps them. A loaded record has none.
    TestEvents* Events = nullptr;

    // Basic edition only.
    std::int32_t LinePos = 0;
    std::int32_t LineStep = 0;
    bool RandomLine = false;
};

extern TTestRun TestRun;

// The start values set by the main window's constructor (ScreenDC is made there as well, and
// Events kept).
void SetTestRunDefaults();
// The basic edition's start values.
void SetBasicTestRunDefaults();

// The only time source of the test engine, in seconds. It reads a monotonic clock, so a time
// measured across midnight stays positive and two quick hits never differ by exactly 0.
double ReadClock();
