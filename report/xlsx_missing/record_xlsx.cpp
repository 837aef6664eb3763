#include "report/record_xlsx.h"

// The spreadsheet writer of a build without libxlsxwriter: vadov-informe asks XlsxAvailable()
// first and says that this build writes none, so nothing here is reached.

struct XlsxBook {};

bool XlsxAvailable() { return false; }

TRecordXlsx::TRecordXlsx(const ReportOptions& options) : options_(options) {}

TRecordXlsx::~TRecordXlsx() = default;

bool TRecordXlsx::Record(const std::string&, const TRecordReader&, const std::string&) {
    return false;
}

SaveOutcome TRecordXlsx::Write(const std::string&) { return SaveOutcome{1, false}; }

void TRecordXlsx::AddChart(const std::string&, const RecordSummary&) {}
