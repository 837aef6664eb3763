/*
 * Carries out the two drawing commands, a chart of one record or a report of many, and gives back
 * an exit code. The report goes through its files twice: first to list and check them, choose the
 * records and count the pages, then, with the PDF open, to read the records again. In that second
 * pass each record goes from the reader to ForeignWarnings and on to ReportPages, whose answer
 * decides whether the reading continues. The total page count has to be known beforehand, as each
 * page prints it.
 */
#include "report/report_pictures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#include "engine/test_run.h"
#include "platform/drawing/picture_dc.h"
#include "platform/files/text_file.h"
#include "platform/system/console.h"
#include "report/chart_picture.h"
#include "report/file_walk.h"
#include "report/record_drawing.h"
#include "report/record_edition.h"
#include "report/record_summary.h"
#include "report/report_messages.h"
#include "report/report_pages.h"
#include "report/utf8_path.h"
#include "resources/version.h"
#include "storage/results_format.h"

namespace {

// From this many pages on, a report shows its progress on a terminal.
constexpr int kPagesWithProgress = 10;

// Warns of each chosen record that is not the program's, then hands it on.
class ForeignWarnings final : public RecordSink {
  public:
    // Keeps references only, so the file's name, the choice and the next sink must outlive the
    // reading.
    ForeignWarnings(const std::string& file, const std::vector<bool>& chosen, RecordSink& next)
        : file_(file), chosen_(chosen), next_(next) {}
    bool RecordEnd(const RecordReader& reader) override {
        const auto position = static_cast<std::size_t>(reader.Position());
        if (position < chosen_.size() && chosen_[position]) {
            const std::string foreign = ForeignReason(reader);
            if (!foreign.empty()) WarnForeign(file_, reader.Position(), foreign);
        }
        return next_.RecordEnd(reader);
    }

  private:
    const std::string& file_;
    const std::vector<bool>& chosen_;
    RecordSink& next_;
};

// Takes the first record it hears of: its fields, whether it is the program's and what its
// times tell; then stops the reading.
class FirstRecord final : public RecordSink {
  public:
    bool RecordEnd(const RecordReader& reader) override {
        fields = reader.FieldCount();
        foreign = ForeignReason(reader);
        // A run not yet started will do here: only its times are used, and the set and direction
        // are still to be found with their help.
        TTestRun run;
        reader.Values(run);
        reached = ReachedOf(run.HitTimes);
        return false;
    }
    int fields = 0;
    std::string foreign;
    ReachedNumbers reached;
};

// Reads the record twice: FirstRecord takes its field count and the numbers reached, from which
// the edition, the set and the direction follow, together with the options; then the record is
// read into a run started with these.
int WriteChart(const ReportOptions& options) {
    const std::string& file = options.files.front();
    std::vector<std::string> keys;
    if (const int code = ListRecordsInFile(file, keys); code != IoCode::Ok)
        return Unreadable(file, code);
    if (const int holds = CheckHoldsRecords(file)) return holds;
    // options.record counts from 1: with 5 keys, 5 is the last that passes and becomes k = 4.
    if (static_cast<std::size_t>(options.record) > keys.size())
        return NoRecord(file, options.record, keys.size());
    // Refused before anything is written, so that the chart cannot replace the results it is drawn
    // from.
    if (IsTheResultsFile(options.output, file)) return RefuseResultsFile(options.output);
    const int k = options.record - 1;
    FirstRecord first;
    int code = ReadEachRecordFromFile(file, k, RecordLayout::Full, TTestRun{}, first);
    if (code != IoCode::Ok) return Unreadable(file, code);
    if (!first.foreign.empty()) WarnForeign(file, k, first.foreign);
    const ReportEdition& edition = EditionFor(options.edition, first.fields);
    // The record as that edition's "Cargar" reads it into a run state just started.
    const RecordDrawing drawing = DrawingFor(options, k, first.reached);
    TTestRun run = StartRun(drawing.numbers, drawing.descending);
    code = ReadRecordFromFile(file, k, run, edition.layout);
    if (code != IoCode::Ok) return Unreadable(file, code);
    PictureGraphics graphics;
    const SaveOutcome written = WriteChartPicture(options.output, edition, run);
    if (written.Code != IoCode::Ok) return Unwritable(options.output, written);
    return ReportExit::Done;
}

void ShowProgress(int done, int total) {
    std::fprintf(stderr, "\r%s: página %d de %d", kReportProgram, done, total);
    // Each call overwrites the line from its start; only the last page ends it.
    if (done == total) std::fputs("\n", stderr);
    std::fflush(stderr);
}

// A results file of the report: its keys as the record chooser lists them, and the records
// that get a page.
struct ReportFile {
    std::string name;
    std::vector<std::string> keys;
    std::vector<bool> chosen;
    // The first chosen position, where the second reading starts. With none chosen it equals the
    // number of records, but then pages is 0 and the file is skipped.
    int first = 0;
    int pages = 0;
};

int WriteReport(const ReportOptions& options) {
    std::vector<ReportFile> files;
    int pages = 0;
    // A file of no VADOV record gets no page; the others go out all the same.
    int leftOut = 0;
    for (const std::string& name : options.files) {
        ReportFile file{name, {}, {}, 0, 0};
        if (const int code = ListRecordsInFile(name, file.keys); code != IoCode::Ok)
            return Unreadable(name, code);
        const int holds = CheckHoldsRecords(name);
        if (holds == ReportExit::Unreadable) return holds;
        // Counted rather than returned, so that the exit code can still tell of it once the other
        // files are done.
        if (holds == ReportExit::NotResults) {
            ++leftOut;
            continue;
        }
        const auto count = static_cast<int>(file.keys.size());
        if (const int code = CheckRanges(options, name, count)) return code;
        if (IsTheResultsFile(options.output, name)) return RefuseResultsFile(options.output);
        for (int k = 0; k < count; ++k) {
            // Both the ranges and the keys must let a record in. If only positions 1 and 3 of 4
            // pass, chosen is {false, true, false, true}, pages is 2 and first is 1.
            file.chosen.push_back(InRanges(options.records, k) &&
                                  KeyChosen(options, file.keys[static_cast<std::size_t>(k)]));
        }
        file.pages = static_cast<int>(std::count(file.chosen.begin(), file.chosen.end(), true));
        file.first = static_cast<int>(std::find(file.chosen.begin(), file.chosen.end(), true) -
                                      file.chosen.begin());
        pages += file.pages;
        files.push_back(std::move(file));
    }
    if (leftOut == static_cast<int>(options.files.size())) return ReportExit::NotResults;
    if (pages == 0) return NothingChosen(options);

    // Declared before dc and report, so it is destroyed after them.
    PictureGraphics graphics;
    std::unique_ptr<PictureDC> dc =
        PictureDC::A4Document(EditionFor(options.edition, kFullRecordFields).mainTemplate);
    // The output is opened only now, so a check that fails above returns before this happens.
    if (const int opened = dc->Open(options.output); opened != IoCode::Ok)
        return Unwritable(options.output, SaveOutcome{opened, false});
    std::string names;
    for (const std::string& name : options.files)
        names += (names.empty() ? "" : ", ") + Utf8FromPath(PathFromUtf8(name).filename());
    dc->SetDocumentInfo(PdfDocumentInfo{"Informe de resultados de VADOV: " + names, UserName(),
                                        "Test de atención VADOV: " + std::to_string(pages) +
                                            (pages == 1 ? " registro" : " registros") + " de " +
                                            names,
                                        std::string("vadov-informe ") + kVadovVersion});

    std::function<void(int, int)> progress;
    // progress stays empty for fewer than 10 pages or without a terminal; ReportPages tests it
    // before each call.
    if (pages >= kPagesWithProgress && StandardErrorIsTerminal()) progress = ShowProgress;
    ReportPages report(*dc, options, pages, progress);
    // Every record read as the chosen edition's "Cargar" reads it; by its fields, as the full
    // edition does, which sets the same times as the basic edition for a record of either.
    const RecordLayout layout =
        options.edition == EditionChoice::Basic ? RecordLayout::Basic : RecordLayout::Full;
    int code = IoCode::Ok;
    const std::string* failed = nullptr;
    for (const ReportFile& file : files) {
        if (file.pages == 0) continue;
        std::error_code error;
        const std::filesystem::path absolute =
            std::filesystem::absolute(PathFromUtf8(file.name), error);
        // If the absolute path cannot be found, the name is printed as it was given.
        report.StartFile({error ? file.name : Utf8FromPath(absolute.lexically_normal()),
                          static_cast<int>(file.keys.size())},
                         file.chosen);
        ForeignWarnings warnings(file.name, file.chosen, report);
        // Starts at the first chosen record; the reading ends at the last one, where ReportPages
        // answers false.
        code = ReadEachRecordFromFile(file.name, file.first, layout,
                                      StartRun(NumberSet::All, false), warnings);
        if (code != IoCode::Ok) {
            failed = &file.name;
            break;
        }
    }
    // Closed after a failed read too; the read's failure is then the one reported.
    const int closed = dc->Close();
    if (failed) return Unreadable(*failed, code);
    if (closed != IoCode::Ok) return Unwritable(options.output, SaveOutcome{closed, true});
    return leftOut > 0 ? ReportExit::NotResults : ReportExit::Done;
}

}  // namespace

int WritePictures(const ReportOptions& options) {
    return options.mode == ReportMode::Chart ? WriteChart(options) : WriteReport(options);
}
