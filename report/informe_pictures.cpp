/*
 * Draws the chart of one record or a report of the chosen records. WritePictures first lists the
 * keys of the file, since their count bounds the record numbers asked for; then WriteChart or
 * WriteReport checks those numbers, refuses the results file as output, and only then reads the
 * records and draws. Record numbers count from 1 in the options and from 0 in the reading calls.
 */
#include "report/informe_pictures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#include "engine/test_run.h"
#include "platform/console.h"
#include "platform/picture_dc.h"
#include "platform/text_file.h"
#include "report/chart_picture.h"
#include "report/record_edition.h"
#include "report/report_messages.h"
#include "report/report_pages.h"
#include "storage/results_format.h"

namespace {

// From this many pages on, a report shows its progress on a terminal.
constexpr int kPagesWithProgress = 10;

// Counts the fields of the first record it hears of, then stops the reading.
class TFieldCounter final : public TRecordSink {
  public:
    bool RecordEnd(const TRecordReader& reader) override {
        fields = reader.FieldCount();
        return false;
    }
    int fields = 0;
};

// Reads the record twice: the first pass only counts its fields, from which EditionFor settles the
// edition, and the second fills the run with that edition's layout. The layout is not known before
// the count, so the order matters.
int WriteChart(const ReportOptions& options, const std::vector<std::string>& keys) {
    if (static_cast<std::size_t>(options.record) > keys.size())
        return NoRecord(options.file, options.record, keys.size());
    if (IsTheResultsFile(options.output, options.file)) return RefuseResultsFile(options.output);
    // With 5 keys, record 5 passes the check above and becomes index 4; record 6 is refused.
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

// The carriage return makes each call overwrite the line of the one before; the line is ended only
// at the last page.
void ShowProgress(int done, int total) {
    std::fprintf(stderr, "\r%s: página %d de %d", kInformeProgram, done, total);
    if (done == total) std::fputs("\n", stderr);
    std::fflush(stderr);
}

int WriteReport(const ReportOptions& options, const std::vector<std::string>& keys) {
    // With no ranges given every record starts chosen; otherwise none does and the ranges add
    // theirs.
    std::vector<bool> chosen(keys.size(), options.records.empty());
    for (const RecordRange& range : options.records) {
        // The message names the first number of the range that the file lacks: with 10 keys, 8 to
        // 12 gives 11 and 15 to 20 gives 15.
        if (static_cast<std::size_t>(range.last) > keys.size())
            return NoRecord(options.file, std::max(range.first, static_cast<int>(keys.size()) + 1),
                            keys.size());
        // Records 3 to 5 set indexes 2 to 4; overlapping ranges just set the same entries again.
        std::fill(chosen.begin() + range.first - 1, chosen.begin() + range.last, true);
    }
    if (keys.empty())
        return Say(ReportExit::NoRecord, options.file, "el fichero no tiene registros");
    if (IsTheResultsFile(options.output, options.file)) return RefuseResultsFile(options.output);
    const auto first =
        static_cast<int>(std::find(chosen.begin(), chosen.end(), true) - chosen.begin());

    // Declared before dc so that it is destroyed after it.
    TPictureGraphics graphics;
    std::unique_ptr<TPictureDC> dc =
        TPictureDC::A4Document(EditionFor(options.edition, kFullRecordFields).mainTemplate);
    if (const int opened = dc->Open(options.output); opened != IoCode::Ok)
        return Unwritable(options.output, SaveOutcome{opened, false});

    std::error_code error;
    // This overload reports a failure through error instead of throwing, and the heading then
    // shows the path as it was given.
    const std::filesystem::path absolute = std::filesystem::absolute(options.file, error);
    const ReportHeading heading{error ? options.file : absolute.lexically_normal().string(),
                                static_cast<int>(keys.size()), options.numbers, options.descending,
                                options.edition};
    std::function<void(int, int)> progress;
    const int pages = static_cast<int>(std::count(chosen.begin(), chosen.end(), true));
    // Left empty otherwise, so a redirected standard error gets no progress lines.
    if (pages >= kPagesWithProgress && StandardErrorIsTerminal()) progress = ShowProgress;
    TReportPages report(*dc, heading, keys, chosen, progress);
    // Every record read as the chosen edition's "Cargar" reads it; by its fields, as the full
    // edition does, which sets the same times as the basic edition for a record of either.
    const RecordLayout layout =
        options.edition == EditionChoice::Basic ? RecordLayout::Basic : RecordLayout::Full;
    const int code = ReadEachRecordFromFile(options.file, first, layout,
                                            StartRun(options.numbers, options.descending), report);
    // Closed whatever the reading came to, before either code is looked at; when both fail, the
    // reading's is the one reported.
    const int closed = dc->Close();
    if (code != IoCode::Ok) return Unreadable(options.file, code);
    if (closed != IoCode::Ok) return Unwritable(options.output, SaveOutcome{closed, true});
    return ReportExit::Done;
}

}  // namespace

int WritePictures(const ReportOptions& options) {
    // The records as the record chooser lists them: how many there are and their keys.
    std::vector<std::string> keys;
    if (const int code = ListRecordsInFile(options.file, keys); code != IoCode::Ok)
        return Unreadable(options.file, code);
    return options.mode == ReportMode::Chart ? WriteChart(options, keys)
                                             : WriteReport(options, keys);
}
