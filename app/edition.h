#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/digit_edit.h"
#include "platform/base/dialog_template.h"

class TMainWindow;

// What sets an edition apart, named in one place per edition: its main window's template and
// controls, its number edits, its results records and chart, and its test sequence.
struct Edition {
    const DialogTemplate* mainTemplate;
    // Number edits, in the order the main window creates them.
    std::vector<int> digitEditIds;
    DigitEditRules digitRules;
    // Controls checked when the main window opens.
    std::vector<int> checkedAtStart;
    // Radio groups whose handlers keep exactly one button checked; the number set
    // (all, even, odd numbers) also updates the run state.
    std::vector<std::vector<int>> radioGroups;
    // Check boxes that toggle on a click.
    std::vector<int> toggles;
    // Results records end after the times (basic) or carry correction and practice time (full).
    bool recordsWithCorrection;
    // The chart's frame: each division before its multiplication (full) or after it (basic).
    bool chartDividesFirst;
    // The run state's start values.
    void (*setRunDefaults)();
    // The screen context is made in the inverting mode at once (full) or per test (basic).
    bool screenInvertingFromStart;
    // "Hacer Test": reads the settings through the window and the number edits' values.
    void (*runTest)(TMainWindow& window);
};
