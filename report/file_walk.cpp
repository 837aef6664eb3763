#include "report/file_walk.h"

#include "platform/files/text_file.h"
#include "report/record_summary.h"
#include "report/report_messages.h"

namespace {

class TFilter final : public RecordSink {
  public:
    TFilter(const ReportOptions& options, const std::string& file, TFileRecordSink& sink)
        : options_(options), file_(file), sink_(sink) {}
    bool RecordEnd(const RecordReader& reader) override {
        if (!KeyChosen(options_, RecordListText(reader.FieldText(0)))) return true;
        const std::string foreign = ForeignReason(reader);
        if (!foreign.empty()) WarnForeign(file_, reader.Position(), foreign);
        stopped = !sink_.Record(file_, reader, foreign);
        return !stopped;
    }
    bool stopped = false;

  private:
    const ReportOptions& options_;
    const std::string& file_;
    TFileRecordSink& sink_;
};

}  // namespace

bool KeyChosen(const ReportOptions& options, const std::string& key) {
    return !options.keyGiven || key.compare(0, options.key.size(), options.key) == 0;
}

void WarnForeign(const std::string& file, int position, const std::string& reason) {
    Say(0, file,
        "registro " + std::to_string(position + 1) + ": no es un registro de VADOV: " + reason);
}

int ReadRecordsOfFiles(const ReportOptions& options, const TTestRun& start, bool numbers,
                       TFileRecordSink& sink) {
    for (const std::string& file : options.files) {
        TFilter filter(options, file, sink);
        const int code =
            ReadEachRecordFromFile(file, 0, RecordLayout::Full, start, filter, numbers);
        if (code != IoCode::Ok) return Unreadable(file, code);
        if (filter.stopped) break;
    }
    return ReportExit::Done;
}
