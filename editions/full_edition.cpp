#include "editions/full_edition.h"

#include "app/main_window.h"
#include "resources/templates.h"
#include "test/test_run.h"
#include "test/test_sequence.h"

namespace {
void runFullTest(TMainWindow& window) {
    RunTest(window, [&window](int id) { return window.DigitValue(id); });
}
}  // namespace

const TEdition FullEdition{
    &MAIN_DIALOG,
    {210, 208, 212},
    TDigitEditRules{7, false, 1},
    {105, 108, 111, 201, 205},
    {{105, 106, 107}, {108, 109}, {203, 204, 205, 206}, {111, 112}},
    {201, 213},
    true,
    true,
    SetTestRunDefaults,
    true,
    runFullTest,
};
