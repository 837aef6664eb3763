/*
 * Describes the basic edition as one constant record, from which the shared application takes its
 * template, its input rules and the functions it calls.
 */
#include "editions/basic_edition.h"

#include "editions/basic_test_sequence.h"
#include "engine/test_run.h"
#include "resources/main_dialog_ids.h"
#include "resources/templates.h"

// The buttons checked at start give each radio group one choice; the horizontal line among them
// agrees with LINE_HORIZONTAL in SetBasicTestRunDefaults.
const Edition BasicEdition{
    .mainTemplate = &MAIN_DIALOG_BASIC,
    .digitEditIds = {ID_BASIC_METRONOME},
    .digitRules = {.textLength = 4, .beepOnRefusal = true, .emptyValue = 0},
    .checkedAtStart = {ID_ALL_NUMBERS, ID_ASCENDING, ID_APPEND, ID_BASIC_HORIZONTAL,
                       ID_BASIC_CROSS_OUT},
    .radioGroups = {{ID_ALL_NUMBERS, ID_EVEN_NUMBERS, ID_ODD_NUMBERS},
                    {ID_ASCENDING, ID_DESCENDING},
                    {ID_BASIC_VERTICAL, ID_BASIC_HORIZONTAL, ID_BASIC_RANDOM, ID_BASIC_NONE},
                    {ID_APPEND, ID_OVERWRITE}},
    .toggles = {ID_BASIC_CROSS_OUT},
    .recordsWithCorrection = false,
    .chartDividesFirst = false,
    .setRunDefaults = SetBasicTestRunDefaults,
    .screenInvertingFromStart = false,
    .runTest = BasicRunTest,
};
