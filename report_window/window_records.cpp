/*
 * Turns one results file into rows for the window. A first pass lists the record keys; a second
 * hands each record to a sink, which summarises it together with its events and appends a row. The
 * rows go into a vector that may already hold those of other files, so a failed second pass takes
 * back only what this call added.
 */
#include "report_window/window_records.h"

#include "platform/files/text_file.h"
#include "report/record_edition.h"
#include "report/record_summary.h"
#include "report/report_messages.h"
#include "report/report_options.h"
#include "storage/results_format.h"

namespace {

class RecordsOfFile final : public RecordSink {
  public:
    RecordsOfFile(const std::string& file, std::vector<WindowRecord>& records)
        : file_(file), records_(records) {}
    bool RecordEnd(const RecordReader& reader) override {
        const RecordSummary summary =
            SummaryOf(reader, options_, events_.Of(file_, reader.Position()));
        // Left absent when the summary has no events, so that unknown errors are not shown as 0.
        std::optional<int> errors;
        if (summary.events) errors = summary.events->errors;
        records_.push_back({file_, summary.position, summary.key, EditionName(summary.fields),
                            summary.figures.hits, errors, summary.total, summary.figures.mean,
                            summary.figures.median, summary.foreign});
        return true;
    }

  private:
    const std::string& file_;
    std::vector<WindowRecord>& records_;
    const ReportOptions options_;
    FileEvents events_;
};

}  // namespace

std::string ReadWindowRecords(const std::string& file, std::vector<WindowRecord>& records,
                              std::vector<std::string>& keys) {
    if (const int code = ListRecordsInFile(file, keys); code != IoCode::Ok)
        return UnreadableText(file, code);
    if (keys.empty()) return "no contiene ningún registro de VADOV";
    RecordsOfFile sink(file, records);
    const std::size_t before = records.size();
    const int code =
        ReadEachRecordFromFile(file, 0, RecordLayout::Full, StartRun(NumberSet::All, false), sink);
    // With 5 rows on entry and a failure after 2 more, the vector goes back to 5.
    if (code != IoCode::Ok) {
        records.resize(before);
        return UnreadableText(file, code);
    }
    return {};
}
