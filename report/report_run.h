#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/report_options.h"

// Writes the chart (--grafico) or the report (--pdf) that options ask for; gives the exit code.
using PictureWriter = std::function<int(const ReportOptions& options)>;

// vadov-informe: reads a results file as "Cargar" reads it and writes its records as a table,
// as CSV, as the chart of one record or as a report of one page per record; the last two
// through pictures. Messages go to the standard error in Spanish. Returns the exit code
// (ReportExit).
int RunReport(const std::vector<std::string>& args, const PictureWriter& pictures);
