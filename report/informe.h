#pragma once

#include <string>
#include <vector>

// vadov-informe: reads a results file as "Cargar" reads it and writes its records as a table,
// as CSV, as the chart of one record or as a report of one page per record. Messages go to the
// standard error in Spanish. Returns the exit code (ReportExit).
int RunInforme(const std::vector<std::string>& args);
