#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/record_csv.h"
#include "report/report_document.h"

// The window's outputs of the chosen records: the report as a PDF, the CSV and the
// spreadsheet, the same as vadov-informe writes them. Each is written beside its path under
// another name and put in its place only when complete, so that one cancelled or failed leaves
// no file (and an older file of that name as it was).

// Hears the work done of total; false cancels it.
using ExportProgress = std::function<bool(int done, int total)>;

struct ExportResult {
    bool cancelled = false;
    std::string error;  // why it failed, in Spanish; empty when written or cancelled
};

ExportResult SavePdf(const std::string& path, const std::vector<ReportFile>& files,
                     const ExportProgress& progress);
ExportResult SaveCsv(const std::string& path, const std::vector<ReportFile>& files, CsvStyle style,
                     const ExportProgress& progress);
ExportResult SaveXlsx(const std::string& path, const std::vector<ReportFile>& files,
                      const ExportProgress& progress);

// The pages of files' chosen records.
int ChosenPages(const std::vector<ReportFile>& files);
