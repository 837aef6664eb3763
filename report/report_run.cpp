#include "report/report_run.h"

#include <cstdio>

#include "engine/test_run.h"
#include "platform/files/text_file.h"
#include "report/file_walk.h"
#include "report/record_csv.h"
#include "report/record_edition.h"
#include "report/record_events_csv.h"
#include "report/record_table.h"
#include "report/record_xlsx.h"
#include "report/report_messages.h"
#include "report/report_output.h"
#include "resources/version.h"
#include "storage/results_format.h"

namespace {

// Whether the output would be one of the results files, which are never written.
bool IsAResultsFile(const ReportOptions& options) {
    for (const std::string& file : options.files) {
        if (IsTheResultsFile(options.output, file)) return true;
    }
    return false;
}

// The table and the CSV read each file once, record after record, each as the record chooser
// lists and "Cargar" reads it. Their output is held back until the first piece is full, so
// that a reading that ends in an error leaves none.
int WriteTable(const ReportOptions& options) {
    ReportOutput out({});
    RecordTable table(out, options, OutputWidth());
    table.WriteHeader();
    const FilesRead read =
        ReadRecordsOfFiles(options, StartRun(NumberSet::All, false), true, table);
    if (!Writable(read)) return OutputCode(options, read, ReportExit::Done);
    table.WriteLegend();
    const SaveOutcome written = out.Close();
    if (written.Code != IoCode::Ok) return Unwritable(out.Path(), written, out.Error());
    return OutputCode(options, read, ReportExit::Done);
}

int WriteCsv(const ReportOptions& options) {
    if (IsAResultsFile(options)) return RefuseResultsFile(options.output);
    ReportOutput out(options.output);
    const CsvStyle style =
        options.mode == ReportMode::CsvSpanish ? CsvStyle::Spanish : CsvStyle::Standard;
    RecordCsv csv(style, out);
    csv.WriteHeader();
    // Only the fields' texts are written, so their numbers need not be read.
    const FilesRead read = ReadRecordsOfFiles(options, TTestRun{}, false, csv);
    if (!Writable(read) && !out.Failed()) return OutputCode(options, read, ReportExit::Done);
    const SaveOutcome written = out.Close();
    if (written.Code != IoCode::Ok) return Unwritable(out.Path(), written, out.Error());
    return OutputCode(options, read, ReportExit::Done);
}

int WriteXlsx(const ReportOptions& options) {
    if (IsAResultsFile(options)) return RefuseResultsFile(options.output);
    RecordXlsx xlsx(options);
    const FilesRead read = ReadRecordsOfFiles(options, StartRun(NumberSet::All, false), true, xlsx);
    if (!Writable(read)) return OutputCode(options, read, ReportExit::Done);
    // --registros as for the report: past the end of the one file, or choosing no record.
    for (std::size_t i = 0; i < read.counts.size(); ++i) {
        if (const int code = CheckRanges(options, options.files[i], read.counts[i])) return code;
    }
    if (!options.records.empty() && xlsx.Charts() == 0) return NothingChosen(options);
    const SaveOutcome written = xlsx.Write(options.output);
    if (written.Code != IoCode::Ok) return Unwritable(options.output, written);
    return OutputCode(options, read, ReportExit::Done);
}

int WriteEvents(const ReportOptions& options) {
    if (IsAResultsFile(options)) return RefuseResultsFile(options.output);
    ReportOutput out(options.output);
    EventsCsv csv(out, options);
    csv.WriteHeader();
    const FilesRead read = ReadRecordsOfFiles(options, TTestRun{}, false, csv);
    if (!Writable(read) && !out.Failed()) return OutputCode(options, read, ReportExit::Done);
    for (std::size_t i = 0; i < read.counts.size(); ++i) {
        if (const int code = CheckRanges(options, options.files[i], read.counts[i])) return code;
    }
    const SaveOutcome written = out.Close();
    if (written.Code != IoCode::Ok) return Unwritable(out.Path(), written, out.Error());
    return OutputCode(options, read, ReportExit::Done);
}

}  // namespace

int RunReport(const std::vector<std::string>& args, const PictureWriter& pictures) {
    ReportOptions options;
    std::string error;
    if (!ParseReportOptions(args, options, error)) {
        Say(ReportExit::Usage, {}, error);
        std::fprintf(stderr, "Pruebe «%s --ayuda» para más información.\n", kReportProgram);
        return ReportExit::Usage;
    }
    if (options.mode == ReportMode::Help) {
        std::fputs(ReportHelpText().c_str(), stdout);
        return ReportExit::Done;
    }
    if (options.mode == ReportMode::Version) {
        std::printf("%s %s\n", kReportProgram, kVadovVersion);
        return ReportExit::Done;
    }
    if (options.mode == ReportMode::Table) return WriteTable(options);
    if (options.mode == ReportMode::Csv || options.mode == ReportMode::CsvSpanish)
        return WriteCsv(options);
    if (options.mode == ReportMode::Xlsx) return WriteXlsx(options);
    if (options.mode == ReportMode::Events) return WriteEvents(options);
    return pictures(options);
}
