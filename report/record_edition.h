#pragma once

#include <string>

#include "app/chart_geometry.h"
#include "engine/test_run.h"
#include "platform/base/dialog_template.h"
#include "report/report_options.h"
#include "storage/results_format.h"

// Which edition a record is shown as, and the run state it is read into.

// What the report takes from an edition: its main window's template (size and font), its
// chart frame and how its "Cargar" reads a record.
struct ReportEdition {
    const DialogTemplate& mainTemplate;
    ChartEdition chart;
    RecordLayout layout;
    const char* title;  // "completa" or "básica"
};
extern const ReportEdition kFullReportEdition;
extern const ReportEdition kBasicReportEdition;

// How many fields each edition writes in a record.
inline constexpr int kFullRecordFields = 104;
inline constexpr int kBasicRecordFields = 102;

// The edition a record's number of fields tells: "completa", "básica", or "otro, N campos".
std::string EditionName(int fieldCount);

// The chosen edition, or by the number of fields the basic edition for 102 and the full
// edition for any other number.
const ReportEdition& EditionFor(EditionChoice choice, int fieldCount);

// The run state a record is read into, as a program just started holds it: every time and the
// correction and preliminary task 0, the number set and direction as given.
TTestRun StartRun(NumberSet numbers, bool descending);
