/*
 * Turns a command line into one output: the options are parsed first, then the mode picks what
 * runs. Table, CSV and workbook each hand a sink to ReadRecordsOfFiles, which feeds it the
 * records, and give back an exit code; charts and reports go to the function the caller passes in.
 * A CSV or workbook is refused before any reading when its path is one of the input files.
 */
#include "report/informe.h"

#include <cstdio>

#include "engine/test_run.h"
#include "platform/files/text_file.h"
#include "report/file_walk.h"
#include "report/record_csv.h"
#include "report/record_edition.h"
#include "report/record_table.h"
#include "report/record_xlsx.h"
#include "report/report_messages.h"
#include "report/report_output.h"
#include "resources/version.h"
#include "storage/results_format.h"

namespace {

// Whether the output would be one of the results files, which are never written.
bool IsAResultsFile(const ReportOptions& options) {
    // The output may coincide with any of the inputs, not just the first, so they are compared one
    // by one until a match.
    for (const std::string& file : options.files) {
        if (IsTheResultsFile(options.output, file)) return true;
    }
    return false;
}

// The table and the CSV read each file once, record after record, each as the record chooser
// lists and "Cargar" reads it.
int WriteTable(const ReportOptions& options) {
    TReportOutput out({});
    TRecordTable table(out, options.files, OutputWidth());
    table.WriteHeader();
    const int code = ReadRecordsOfFiles(options, StartRun(NumberSet::All, false), true, table);
    // A reading that does not end in Done returns here, so the legend follows only a complete
    // table.
    if (code != ReportExit::Done) return code;
    table.WriteLegend();
    const SaveOutcome written = out.Close();
    if (written.Code != IoCode::Ok) return Unwritable(out.Name(), written);
    return ReportExit::Done;
}

int WriteCsv(const ReportOptions& options) {
    if (IsAResultsFile(options)) return RefuseResultsFile(options.output);
    TReportOutput out(options.output);
    const CsvStyle style =
        options.mode == ReportMode::CsvSpanish ? CsvStyle::Spanish : CsvStyle::Standard;
    TRecordCsv csv(style, out);
    csv.WriteHeader();
    // Only the fields' texts are written, so their numbers need not be read.
    const int code = ReadRecordsOfFiles(options, TTestRun{}, false, csv);
    // A failed write also stops the reading, because the sink returns false then. In that case
    // control goes on to Close, whose outcome is looked at before the reading's code can be
    // returned.
    if (code != ReportExit::Done && !out.Failed()) return code;
    const SaveOutcome written = out.Close();
    if (written.Code != IoCode::Ok) return Unwritable(out.Name(), written);
    return ReportExit::Done;
}

int WriteXlsx(const ReportOptions& options) {
    if (IsAResultsFile(options)) return RefuseResultsFile(options.output);
    TRecordXlsx xlsx(options);
    const int code = ReadRecordsOfFiles(options, StartRun(NumberSet::All, false), true, xlsx);
    if (code != ReportExit::Done) return code;
    // The workbook is written in one call after the reading, so a reading that fails returns
    // before Write is called.
    const SaveOutcome written = xlsx.Write(options.output);
    if (written.Code != IoCode::Ok) return Unwritable(options.output, written);
    return ReportExit::Done;
}

}  // namespace

int RunInforme(const std::vector<std::string>& args, const PictureWriter& pictures) {
    ReportOptions options;
    std::string error;
    if (!ParseReportOptions(args, options, error)) {
        Say(ReportExit::Usage, {}, error);
        std::fprintf(stderr, "Pruebe «%s --ayuda» para más información.\n", kInformeProgram);
        return ReportExit::Usage;
    }
    if (options.mode == ReportMode::Help) {
        std::fputs(ReportHelpText().c_str(), stdout);
        return ReportExit::Done;
    }
    if (options.mode == ReportMode::Version) {
        std::printf("%s %s\n", kInformeProgram, kVadovVersion);
        return ReportExit::Done;
    }
    if (options.mode == ReportMode::Table) return WriteTable(options);
    if (options.mode == ReportMode::Csv || options.mode == ReportMode::CsvSpanish)
        return WriteCsv(options);
    if (options.mode == ReportMode::Xlsx) return WriteXlsx(options);
    // Whatever mode is left ends here, so a new mode needs its own branch above this line unless
    // pictures handles it.
    return pictures(options);
}
