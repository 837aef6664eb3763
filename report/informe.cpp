#include "report/informe.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/test_run.h"
#include "platform/picture_dc.h"
#include "report/chart_picture.h"
#include "report/record_csv.h"
#include "report/record_edition.h"
#include "report/record_table.h"
#include "report/report_options.h"
#include "report/report_output.h"
#include "report/report_pages.h"
#include "resources/version.h"
#include "storage/io_error_text.h"
#include "storage/results_format.h"

namespace {

constexpr const char* kProgram = "vadov-informe";
// From this many pages on, a report shows its progress on a terminal.
constexpr int kPagesWithProgress = 10;

int Say(int code, const std::string& about, const std::string& message) {
    const std::string line = std::string(kProgram) + ": " +
                             (about.empty() ? std::string() : about + ": ") + message + "\n";
    std::fputs(line.c_str(), stderr);
    return code;
}

int Unreadable(const std::string& file, int code) {
    return Say(ReportExit::Unreadable, file, IoErrorText(code));
}

int Unwritable(const std::string& output, const SaveOutcome& outcome) {
    return Say(ReportExit::Unwritable, output, SaveOutcomeText(outcome));
}

std::string RecordCount(std::size_t count) {
    return count == 1 ? "1 registro" : std::to_string(count) + " registros";
}

int NoRecord(const std::string& file, int record, std::size_t count) {
    return Say(ReportExit::NoRecord, file,
               "no hay registro " + std::to_string(record) + " (el fichero tiene " +
                   RecordCount(count) + ")");
}

// Whether the output would be the results file itself, which is never written.
bool IsTheResultsFile(const std::string& output, const std::string& file) {
    std::error_code error;
    return !output.empty() && std::filesystem::equivalent(output, file, error);
}

int RefuseResultsFile(const std::string& output) {
    return Say(ReportExit::Unwritable, output,
               "es el fichero de resultados, en el que no se escribe");
}

// Counts the fields of the first record it hears of, then stops the reading.
class TFieldCounter final : public TRecordSink {
  public:
    bool RecordEnd(const TRecordReader& reader) override {
        fields = reader.FieldCount();
        return false;
    }
    int fields = 0;
};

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

int WriteChart(const ReportOptions& options, const std::vector<std::string>& keys) {
    if (static_cast<std::size_t>(options.record) > keys.size())
        return NoRecord(options.file, options.record, keys.size());
    if (IsTheResultsFile(options.output, options.file)) return RefuseResultsFile(options.output);
    const int k = options.record - 1;
    TFieldCounter counter;
    int code =
        ReadEachRecordFromFile(options.file, k, RecordLayout::Full, TTestRun{}, counter, false);
    if (code != IoCode::Ok) return Unreadable(options.file, code);
    const ReportEdition& edition = EditionFor(options.edition, counter.fields);
    // The record as that edition's "Cargar" reads it into a run state just started.
    TTestRun run = StartRun(options.numbers, options.descending);
    code = ReadRecordFromFile(options.file, k, run, edition.layout);
    if (code != IoCode::Ok) return Unreadable(options.file, code);
    TPictureGraphics graphics;
    const SaveOutcome written = WriteChartPicture(options.output, edition, run);
    if (written.Code != IoCode::Ok) return Unwritable(options.output, written);
    return ReportExit::Done;
}

void ShowProgress(int done, int total) {
    std::fprintf(stderr, "\r%s: página %d de %d", kProgram, done, total);
    if (done == total) std::fputs("\n", stderr);
    std::fflush(stderr);
}

int WriteReport(const ReportOptions& options, const std::vector<std::string>& keys) {
    std::vector<bool> chosen(keys.size(), options.records.empty());
    for (const RecordRange& range : options.records) {
        if (static_cast<std::size_t>(range.last) > keys.size())
            return NoRecord(options.file, std::max(range.first, static_cast<int>(keys.size()) + 1),
                            keys.size());
        std::fill(chosen.begin() + range.first - 1, chosen.begin() + range.last, true);
    }
    if (keys.empty())
        return Say(ReportExit::NoRecord, options.file, "el fichero no tiene registros");
    if (IsTheResultsFile(options.output, options.file)) return RefuseResultsFile(options.output);
    const auto first =
        static_cast<int>(std::find(chosen.begin(), chosen.end(), true) - chosen.begin());

    TPictureGraphics graphics;
    std::unique_ptr<TPictureDC> dc =
        TPictureDC::A4Document(EditionFor(options.edition, kFullRecordFields).mainTemplate);
    if (const int opened = dc->Open(options.output); opened != IoCode::Ok)
        return Unwritable(options.output, SaveOutcome{opened, false});

    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(options.file, error);
    const ReportHeading heading{error ? options.file : absolute.lexically_normal().string(),
                                static_cast<int>(keys.size()), options.numbers, options.descending,
                                options.edition};
    std::function<void(int, int)> progress;
    const int pages = static_cast<int>(std::count(chosen.begin(), chosen.end(), true));
    if (pages >= kPagesWithProgress && ::isatty(STDERR_FILENO)) progress = ShowProgress;
    TReportPages report(*dc, heading, keys, chosen, progress);
    // Every record read as the chosen edition's "Cargar" reads it; by its fields, as the full
    // edition does, which sets the same times as the basic edition for a record of either.
    const RecordLayout layout =
        options.edition == EditionChoice::Basic ? RecordLayout::Basic : RecordLayout::Full;
    const int code = ReadEachRecordFromFile(options.file, first, layout,
                                            StartRun(options.numbers, options.descending), report);
    const int closed = dc->Close();
    if (code != IoCode::Ok) return Unreadable(options.file, code);
    if (closed != IoCode::Ok) return Unwritable(options.output, SaveOutcome{closed, true});
    return ReportExit::Done;
}

}  // namespace

int RunInforme(const std::vector<std::string>& args) {
    ReportOptions options;
    std::string error;
    if (!ParseReportOptions(args, options, error)) {
        Say(ReportExit::Usage, {}, error);
        std::fprintf(stderr, "Pruebe «%s --ayuda» para más información.\n", kProgram);
        return ReportExit::Usage;
    }
    if (options.mode == ReportMode::Help) {
        std::fputs(ReportHelpText().c_str(), stdout);
        return ReportExit::Done;
    }
    if (options.mode == ReportMode::Version) {
        std::printf("%s %s\n", kProgram, kVadovVersion);
        return ReportExit::Done;
    }

    if (options.mode == ReportMode::Table) return WriteTable(options);
    if (options.mode == ReportMode::Csv || options.mode == ReportMode::CsvSpanish)
        return WriteCsv(options);

    // The records as the record chooser lists them: how many there are and their keys.
    std::vector<std::string> keys;
    if (const int code = ListRecordsInFile(options.file, keys); code != IoCode::Ok)
        return Unreadable(options.file, code);
    return options.mode == ReportMode::Chart ? WriteChart(options, keys)
                                             : WriteReport(options, keys);
}
