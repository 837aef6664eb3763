/*
 * Ties a record's number of fields to an edition, its name and its layout, and prepares the run
 * state that the record's values are read into.
 */
#include "report/record_edition.h"

#include "resources/templates.h"

const ReportEdition kFullReportEdition{MAIN_DIALOG, ChartEdition::Full, RecordLayout::Full,
                                       "completa"};
const ReportEdition kBasicReportEdition{MAIN_DIALOG_BASIC, ChartEdition::Basic, RecordLayout::Basic,
                                        "básica"};

// The name depends on the exact count: 1 gives "otro, 1 campo" and 103 gives "otro, 103 campos",
// though EditionFor shows both as the full edition.
std::string EditionName(int fieldCount) {
    if (fieldCount == kFullRecordFields) return "completa";
    if (fieldCount == kBasicRecordFields) return "básica";
    return "otro, " + std::to_string(fieldCount) + (fieldCount == 1 ? " campo" : " campos");
}

const ReportEdition& EditionFor(EditionChoice choice, int fieldCount) {
    switch (choice) {
        case EditionChoice::Full:
            return kFullReportEdition;
        case EditionChoice::Basic:
            return kBasicReportEdition;
        case EditionChoice::ByFields:
            break;
    }
    return fieldCount == kBasicRecordFields ? kBasicReportEdition : kFullReportEdition;
}

TTestRun StartRun(NumberSet numbers, bool descending) {
    // The number set as the main window's radio buttons set it, the direction as a test
    // ascending or descending runs with it.
    TTestRun run;
    // EndNumber stays the set's highest number in both directions; only the sign of Step turns.
    // Even numbers descending give Step -2 and EndNumber 98.
    run.Step = numbers == NumberSet::All ? 1 : 2;
    run.EndNumber = numbers == NumberSet::Even ? 98 : 99;
    if (descending) run.Step = static_cast<std::int16_t>(-run.Step);
    return run;
}
