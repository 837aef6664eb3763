/*
 * Walks the records of the chosen results files and hands those whose key matches to a sink, then
 * turns the tallies into an exit code. ReadRecordsOfFiles first probes each file with
 * CheckHoldsRecords, then reads it again through a Filter made for that file alone. What it
 * gathers in FilesRead is what Writable and OutputCode judge afterwards, so both need the finished
 * walk.
 */
#include "report/file_walk.h"

#include <algorithm>

#include "platform/files/text_file.h"
#include "report/record_summary.h"
#include "report/report_messages.h"

namespace {

class Filter final : public RecordSink {
  public:
    Filter(const ReportOptions& options, const std::string& file, FileRecordSink& sink)
        : options_(options), file_(file), sink_(sink) {}
    bool RecordEnd(const RecordReader& reader) override {
        // Counted before the key is tested, so count covers the records passed over too;
        // Position() starts at 0.
        count = reader.Position() + 1;
        if (!KeyChosen(options_, RecordListText(reader.FieldText(0)))) return true;
        const std::string foreign = ForeignReason(reader);
        if (!foreign.empty()) WarnForeign(file_, reader.Position(), foreign);
        ++chosen;
        // A foreign record is warned about but still counted as chosen and passed on, with the
        // reason for the sink to act on.
        stopped = !sink_.Record(file_, reader, foreign);
        return !stopped;
    }
    bool stopped = false;
    int count = 0;
    int chosen = 0;

  private:
    const ReportOptions& options_;
    const std::string& file_;
    FileRecordSink& sink_;
};

// Looks for the first VADOV record, which is the first line of any results file the program
// wrote: a file of another kind is read to its end only once.
class FirstVadovRecord final : public RecordSink {
  public:
    bool RecordEnd(const RecordReader& reader) override {
        found = ForeignReason(reader).empty();
        return !found;
    }
    bool found = false;
};

}  // namespace

bool KeyChosen(const ReportOptions& options, const std::string& key) {
    // A prefix match: key "AB" takes "AB12" but not "A", and an empty key that was given takes
    // every record.
    return !options.keyGiven || key.compare(0, options.key.size(), options.key) == 0;
}

void WarnForeign(const std::string& file, int position, const std::string& reason) {
    Say(0, file,
        "registro " + std::to_string(position + 1) + ": no es un registro de VADOV: " + reason);
}

int CheckHoldsRecords(const std::string& file) {
    FirstVadovRecord first;
    const int code = ReadEachRecordFromFile(file, 0, RecordLayout::Full, TTestRun{}, first, false);
    if (code != IoCode::Ok) return Unreadable(file, code);
    return first.found ? ReportExit::Done : NoVadovRecord(file);
}

int CheckRanges(const ReportOptions& options, const std::string& file, int count) {
    // With several files a range may reach past the end of some of them.
    if (options.files.size() != 1) return ReportExit::Done;
    for (const RecordRange& range : options.records) {
        // The record reported is the first one missing: with 5 records, range 4 to 9 names record
        // 6, and range 8 to 9 names record 8.
        if (range.last > count)
            return NoRecord(file, std::max(range.first, count + 1),
                            static_cast<std::size_t>(count));
    }
    return ReportExit::Done;
}

// When both a key and ranges were given, the message blames the key. The file is named only when
// there is just one.
int NothingChosen(const ReportOptions& options) {
    const bool one = options.files.size() == 1;
    return Say(ReportExit::NoRecord, one ? options.files.front() : std::string(),
               options.keyGiven
                   ? "ningún registro tiene una clave que empiece por «" + options.key + "»"
               : !options.records.empty()
                   ? std::string(one ? "el fichero no tiene" : "los ficheros no tienen") +
                         " ninguno de los registros de --registros"
               : one ? std::string("el fichero no tiene registros")
                     : std::string("los ficheros no tienen registros"));
}

FilesRead ReadRecordsOfFiles(const ReportOptions& options, const TTestRun& start, bool numbers,
                             FileRecordSink& sink) {
    FilesRead read;
    for (const std::string& file : options.files) {
        const int holds = CheckHoldsRecords(file);
        if (holds == ReportExit::Unreadable) {
            read.code = holds;
            return read;
        }
        // A file without VADOV records does not end the walk, but its code stays in read.code even
        // if later files read well. The 0 keeps counts in step with options.files.
        if (holds == ReportExit::NotResults) {
            read.code = holds;
            ++read.filesLeftOut;
            read.counts.push_back(0);
            continue;
        }
        Filter filter(options, file, sink);
        const int code =
            ReadEachRecordFromFile(file, 0, RecordLayout::Full, start, filter, numbers);
        if (code != IoCode::Ok) {
            read.code = Unreadable(file, code);
            return read;
        }
        read.counts.push_back(filter.count);
        read.chosen += filter.chosen;
        // The sink wants no more, so the remaining files are not opened and counts may be shorter
        // than options.files.
        if (filter.stopped) break;
    }
    return read;
}

// An unreadable file rules out writing even when earlier files already gave records to the sink.
bool Writable(const FilesRead& read) {
    return read.code != ReportExit::Unreadable &&
           read.filesLeftOut < static_cast<int>(read.counts.size()) && read.chosen > 0;
}

// The order matters: a read failure comes first, then no results file at all, then nothing chosen.
// A failed write outranks a left-out file: with one of three files left out and the output
// written, the result is still NotResults.
int OutputCode(const ReportOptions& options, const FilesRead& read, int written) {
    if (read.code == ReportExit::Unreadable) return read.code;
    if (read.filesLeftOut == static_cast<int>(read.counts.size())) return ReportExit::NotResults;
    if (read.chosen == 0) return NothingChosen(options);
    return written != ReportExit::Done ? written : read.code;
}
