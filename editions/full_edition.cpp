/*
 * Describes the full edition as one constant record and adapts the shared RunTest to the main
 * window.
 */
#include "editions/full_edition.h"

#include "app/main_window.h"
#include "engine/test_run.h"
#include "engine/test_sequence.h"
#include "resources/main_dialog_ids.h"
#include "resources/templates.h"

namespace {
void RunFullTest(TMainWindow& window) {
    // RunTest takes a plain TDialog, so the digit fields reach it through this callback; window is
    // captured by reference and outlives the call.
    RunTest(window, [&window](int id) { return window.DigitValue(id); });
}
}  // namespace

// The screen context inverts from the start, because RunTest and StepLine do not set the drawing
// mode themselves.
const Edition FullEdition{
    .mainTemplate = &MAIN_DIALOG,
    .digitEditIds = {ID_METRONOME_MS, ID_RESHUFFLE, ID_TIME_LIMIT},
    .digitRules = {.textLength = 7, .beepOnRefusal = false, .emptyValue = 1},
    .checkedAtStart = {ID_ALL_NUMBERS, ID_ASCENDING, ID_APPEND, ID_CROSS_OUT, ID_LINE_NONE},
    .radioGroups = {{ID_ALL_NUMBERS, ID_EVEN_NUMBERS, ID_ODD_NUMBERS},
                    {ID_ASCENDING, ID_DESCENDING},
                    {ID_LINE_VERTICAL, ID_LINE_HORIZONTAL, ID_LINE_NONE, ID_LINE_RANDOM},
                    {ID_APPEND, ID_OVERWRITE}},
    .toggles = {ID_CROSS_OUT, ID_PRACTICE},
    .recordsWithCorrection = true,
    .chartDividesFirst = true,
    .setRunDefaults = SetTestRunDefaults,
    .screenInvertingFromStart = true,
    .runTest = RunFullTest,
};
