#include "editions/basic_edition.h"

#include "editions/basic_test_sequence.h"
#include "resources/templates.h"
#include "test/test_run.h"

const TEdition BasicEdition{
    &MAIN_DIALOG_BASIC,
    {207},
    TDigitEditRules{4, true, 0},
    {105, 108, 111, 203, 206},
    {{105, 106, 107}, {108, 109}, {202, 203, 204, 205}, {111, 112}},
    {206},
    false,
    false,
    SetBasicTestRunDefaults,
    false,
    BasicRunTest,
};
