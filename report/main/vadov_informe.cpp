// vadov-informe: the records of a results file as a table, CSV, a chart or a printed report.
// The table and the CSV are written here; the chart and the report by the picture program.
#include <string>
#include <vector>

#include "platform/system/console.h"
#include "report/picture_program.h"
#include "report/report_run.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args = ConsoleArguments(argc, argv);
    return RunReport(args, [&args](const ReportOptions&) { return RunPictureProgram(args); });
}
