#include "report/informe.h"

#include <cstdio>

#include "engine/test_run.h"
#include "platform/text_file.h"
#include "report/record_csv.h"
#include "report/record_edition.h"
#include "report/record_table.h"
#include "report/report_messages.h"
#include "report/report_output.h"
#include "resources/version.h"
#include "storage/results_format.h"

namespace {

// The table and the CSV read the file once, record after record, each as the record chooser
// lists and "Cargar" reads it.
int WriteTable(const ReportOptions& options) {
    TReportOutput out({});
    TRecordTable table(out);
    table.WriteHeader();
    const int code = ReadEachRecordFromFile(options.file, 0, RecordLayout::Full,
                                            StartRun(NumberSet::All, false), table);
    if (code != IoCode::Ok) return Unreadable(options.file, code);
    const SaveOutcome written = out.Close();
    if (written.Code != IoCode::Ok) return Unwritable(out.Name(), written);
    return ReportExit::Done;
}

int WriteCsv(const ReportOptions& options) {
    if (IsTheResultsFile(options.output, options.file)) return RefuseResultsFile(options.output);
    TReportOutput out(options.output);
    const CsvStyle style =
        options.mode == ReportMode::CsvSpanish ? CsvStyle::Spanish : CsvStyle::Standard;
    TRecordCsv csv(style, out);
    csv.WriteHeader();
    // Only the fields' texts are written, so their numbers need not be read.
    const int code =
        ReadEachRecordFromFile(options.file, 0, RecordLayout::Full, TTestRun{}, csv, false);
    if (code != IoCode::Ok && !out.Failed()) return Unreadable(options.file, code);
    const SaveOutcome written = out.Close();
    if (written.Code != IoCode::Ok) return Unwritable(out.Name(), written);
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
    return pictures(options);
}
