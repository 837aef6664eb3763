/*
 * Draws the chosen records of several files through one ReportPages, reading each file from its
 * first chosen record. Records pass through a filter that warns of foreign ones and can end the
 * reading. CountChosen must have set a file's pages and first from its chosen list before the
 * drawing, which relies on both.
 */
#include "report/report_document.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/test_run.h"
#include "platform/files/text_file.h"
#include "platform/system/console.h"
#include "report/record_drawing.h"
#include "report/record_summary.h"
#include "report/report_pages.h"
#include "report/utf8_path.h"
#include "resources/version.h"
#include "storage/results_format.h"

namespace {

// Warns of each chosen record that is not the program's, hands it on, and stops the reading
// when the drawing was asked to stop.
class ChosenRecords final : public RecordSink {
  public:
    // Keeps only references, so everything passed must outlive the reading. stop is thus read
    // afresh at each record, after the progress callback may have changed it.
    ChosenRecords(const std::string& file, const std::vector<bool>& chosen, RecordSink& next,
                  const ForeignWarning& warn, const bool& stop)
        : file_(file), chosen_(chosen), next_(next), warn_(warn), stop_(stop) {}
    bool RecordEnd(const RecordReader& reader) override {
        const auto position = static_cast<std::size_t>(reader.Position());
        if (warn_ && position < chosen_.size() && chosen_[position]) {
            const std::string foreign = ForeignReason(reader);
            if (!foreign.empty()) warn_(file_, reader.Position(), foreign);
        }
        // Every record is handed on, chosen or not, and stop is looked at afterwards because the
        // drawing may set it.
        return next_.RecordEnd(reader) && !stop_;
    }

  private:
    const std::string& file_;
    const std::vector<bool>& chosen_;
    RecordSink& next_;
    const ForeignWarning& warn_;
    const bool& stop_;
};

}  // namespace

void CountChosen(ReportFile& file) {
    // With chosen as no, yes, no, yes this gives 2 pages and first 1. With none chosen, pages is 0
    // and first is the size of the list; DrawReportPages skips such a file.
    file.pages = static_cast<int>(std::count(file.chosen.begin(), file.chosen.end(), true));
    file.first = static_cast<int>(std::find(file.chosen.begin(), file.chosen.end(), true) -
                                  file.chosen.begin());
}

PdfDocumentInfo ReportDocumentInfo(const std::vector<std::string>& files, int pages) {
    std::string names;
    for (const std::string& name : files)
        names += (names.empty() ? "" : ", ") + Utf8FromPath(PathFromUtf8(name).filename());
    return PdfDocumentInfo{"Informe de resultados de VADOV: " + names, UserName(),
                           "Test de atención VADOV: " + std::to_string(pages) +
                               (pages == 1 ? " registro" : " registros") + " de " + names,
                           std::string("vadov-informe ") + kVadovVersion};
}

PagesDrawn DrawReportPages(PictureDC& dc, const ReportOptions& options,
                           const std::vector<ReportFile>& files, int pages,
                           const std::function<bool(int, int)>& progress,
                           const ForeignWarning& warn) {
    bool stop = false;
    std::function<void(int, int)> heard;
    // A refusal at the last page does not count as a stop, since nothing is left to draw.
    if (progress)
        heard = [&](int done, int total) { stop = !progress(done, total) && done < total; };
    ReportPages report(dc, options, pages, heard);
    // Every record read as the chosen edition's "Cargar" reads it; by its fields, as the full
    // edition does, which sets the same times as the basic edition for a record of either.
    const RecordLayout layout =
        options.edition == EditionChoice::Basic ? RecordLayout::Basic : RecordLayout::Full;
    PagesDrawn drawn;
    for (const ReportFile& file : files) {
        if (file.pages == 0) continue;
        std::error_code error;
        const std::filesystem::path absolute =
            std::filesystem::absolute(PathFromUtf8(file.name), error);
        // Falls back on the name as given when the absolute path cannot be found.
        report.StartFile({error ? file.name : Utf8FromPath(absolute.lexically_normal()),
                          static_cast<int>(file.keys.size())},
                         file.chosen);
        ChosenRecords records(file.name, file.chosen, report, warn, stop);
        drawn.code = ReadEachRecordFromFile(file.name, file.first, layout,
                                            StartRun(NumberSet::All, false), records);
        // Looked at before the code, so that a reading ended on request is reported as stopped and
        // not as a failure.
        if (stop) {
            drawn.stopped = true;
            break;
        }
        if (drawn.code != IoCode::Ok) {
            // Points into files, which must outlive the result.
            drawn.failed = &file.name;
            break;
        }
    }
    return drawn;
}
