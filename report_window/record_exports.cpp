/*
 * Saves the chosen records as a PDF, a CSV or a spreadsheet. The CSV and the spreadsheet are fed
 * by ReadChosen, which reads each file through a ChosenOnly filter, while the PDF is drawn by
 * DrawReportPages. All three write under the name PartialPath gives and end in PutInPlace, and
 * their error messages name the path the user asked for.
 */
#include "report_window/record_exports.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/test_run.h"
#include "platform/files/text_file.h"
#include "report/record_edition.h"
#include "report/record_summary.h"
#include "report/record_xlsx.h"
#include "report/report_messages.h"
#include "report/report_output.h"
#include "report/utf8_path.h"
#include "storage/results_format.h"

namespace {

// How often the reading of records reports its progress.
constexpr int kRecordsPerStep = 200;

// The name written to until the output is complete.
std::string PartialPath(const std::string& path) { return path + ".parcial"; }

// A failure to remove is ignored, since the caller already has a result to report and a missing
// file needs no removing.
void Remove(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(PathFromUtf8(path), ignored);
}

// The rename replaces an older file of that name. Both names are in the same folder, so nothing
// has to be copied between disks. If it fails, the partial file is removed and the system's error
// number goes into the message.
ExportResult PutInPlace(const std::string& partial, const std::string& path) {
    std::error_code error;
    std::filesystem::rename(PathFromUtf8(partial), PathFromUtf8(path), error);
    if (!error) return {};
    Remove(partial);
    return {false, UnwritableText(path, SaveOutcome{IoCode::WriteError, true}, error.value())};
}

// Hands the chosen records of a file on to an output, and stops when progress cancels.
class ChosenOnly final : public RecordSink {
  public:
    // The references are held, not copied, so file, sink, progress and done must outlive this
    // object. done belongs to ReadChosen and carries on from one file to the next.
    ChosenOnly(const ReportFile& file, FileRecordSink& sink, const ExportProgress& progress,
               int& done, int total)
        : file_(file), sink_(sink), progress_(progress), done_(done), total_(total) {}
    bool RecordEnd(const RecordReader& reader) override {
        const auto position = static_cast<std::size_t>(reader.Position());
        // A position past the end of chosen counts as not chosen; returning true lets the reading
        // go on.
        if (position >= file_.chosen.size() || !file_.chosen[position]) return true;
        sink_.Record(file_.name, reader, ForeignReason(reader));
        ++done_;
        // Progress is heard every 200 records and at the last one: with 150 chosen in one file and
        // 100 in the next, at 200 and at 250. An empty progress is allowed and cannot cancel.
        if (progress_ && (done_ % kRecordsPerStep == 0 || done_ == total_) &&
            !progress_(done_, total_)) {
            cancelled = true;
            return false;
        }
        return true;
    }
    // Tells a stop asked for by progress from a reading that ended with an error.
    bool cancelled = false;

  private:
    const ReportFile& file_;
    FileRecordSink& sink_;
    const ExportProgress& progress_;
    int& done_;
    int total_;
};

// Reads the chosen records of every file into sink. Empty when read.
ExportResult ReadChosen(const std::vector<ReportFile>& files, FileRecordSink& sink,
                        const ExportProgress& progress) {
    const int total = ChosenPages(files);
    int done = 0;
    for (const ReportFile& file : files) {
        // A file with nothing chosen is not opened, so it cannot make the export fail.
        if (file.pages == 0) continue;
        ChosenOnly chosen(file, sink, progress, done, total);
        const int code = ReadEachRecordFromFile(file.name, file.first, RecordLayout::Full,
                                                StartRun(NumberSet::All, false), chosen);
        // Checked before the code, so that a cancelled reading is not reported as an unreadable
        // file.
        if (chosen.cancelled) return {true, {}};
        if (code != IoCode::Ok) return {false, UnreadableText(file.name, code)};
    }
    return {};
}

}  // namespace

int ChosenPages(const std::vector<ReportFile>& files) {
    int pages = 0;
    for (const ReportFile& file : files) pages += file.pages;
    return pages;
}

ExportResult SavePdf(const std::string& path, const std::vector<ReportFile>& files,
                     const ExportProgress& progress) {
    const ReportOptions options;
    const std::string partial = PartialPath(path);
    std::unique_ptr<PictureDC> dc =
        PictureDC::A4Document(EditionFor(options.edition, kFullRecordFields).mainTemplate);
    if (const int opened = dc->Open(partial); opened != IoCode::Ok)
        return {false, UnwritableText(path, SaveOutcome{opened, false}, 0)};
    // Only the files that contribute pages are named in the document's information.
    std::vector<std::string> names;
    for (const ReportFile& file : files)
        if (file.pages > 0) names.push_back(file.name);
    const int pages = ChosenPages(files);
    dc->SetDocumentInfo(ReportDocumentInfo(names, pages));
    const PagesDrawn drawn = DrawReportPages(*dc, options, files, pages, progress, {});
    // The document is closed whatever the outcome, before its file is removed or renamed. A
    // cancellation is reported ahead of a reading error, and that ahead of a failure to close.
    const int closed = dc->Close();
    if (drawn.stopped || drawn.failed || closed != IoCode::Ok) {
        Remove(partial);
        if (drawn.stopped) return {true, {}};
        if (drawn.failed) return {false, UnreadableText(*drawn.failed, drawn.code)};
        return {false, UnwritableText(path, SaveOutcome{closed, true}, 0)};
    }
    return PutInPlace(partial, path);
}

ExportResult SaveCsv(const std::string& path, const std::vector<ReportFile>& files, CsvStyle style,
                     const ExportProgress& progress) {
    const std::string partial = PartialPath(path);
    ExportResult result;
    SaveOutcome closed;
    int error = 0;
    {
        // The block ends the life of the output and the CSV before the partial file is removed or
        // renamed; what is needed later is copied out of it.
        ReportOutput out(partial);
        RecordCsv csv(style, out);
        csv.WriteHeader();
        result = ReadChosen(files, csv, progress);
        closed = out.Close();
        error = out.Error();
    }
    // A cancelled or failed reading takes precedence over whatever closing the output returned.
    if (result.cancelled || !result.error.empty()) {
        Remove(partial);
        return result;
    }
    if (closed.Code != IoCode::Ok) {
        Remove(partial);
        return {false, UnwritableText(path, closed, error)};
    }
    return PutInPlace(partial, path);
}

ExportResult SaveXlsx(const std::string& path, const std::vector<ReportFile>& files,
                      const ExportProgress& progress) {
    const ReportOptions options;
    RecordXlsx book(options);
    const ExportResult result = ReadChosen(files, book, progress);
    // The book receives a path only in Write, so up to here there is no partial file to remove.
    if (result.cancelled || !result.error.empty()) return result;
    const std::string partial = PartialPath(path);
    const SaveOutcome written = book.Write(partial);
    if (written.Code != IoCode::Ok) {
        Remove(partial);
        return {false, UnwritableText(path, written, 0)};
    }
    return PutInPlace(partial, path);
}
