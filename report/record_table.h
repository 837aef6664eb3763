#pragma once

#include <string>
#include <vector>

#include "report/file_walk.h"
#include "report/record_events.h"
#include "report/report_options.h"
#include "report/report_output.h"

// The records as a table for a terminal: one line per record with (when several files are
// read) the file's name, its position (the first is 1), its key (its text in the record
// chooser's list, never cut), its edition by its number of fields ("ajeno" for a record that
// is not the program's), the total time the file holds, and the figures of its times: hits,
// mean, median and standard deviation of the time per number, the errors that the events file
// counts, then as the width allows the second half's time over the first's, the corrected
// time, the correction, the preliminary task, the five slowest numbers, the time to the first
// press, the longest pause and the numbers pressed by mistake. Times in seconds with a
// decimal comma, as in the files. The columns that fit in width characters are shown, the
// first nine always; a legend follows.
class RecordTable final : public FileRecordSink {
  public:
    // The columns for options' files; --orden gives the order of the halves.
    RecordTable(ReportOutput& out, const ReportOptions& options, int width);
    void WriteHeader();
    bool Record(const std::string& file, const RecordReader& reader,
                const std::string& foreign) override;
    void WriteLegend();

  private:
    struct Column {
        int figure;  // which figure, by its place in the table's list
        std::string title;
        std::size_t width;
        bool right;
    };
    std::vector<Column> columns_;
    ReportOutput& out_;
    const ReportOptions& options_;
    bool withFile_;
    int width_;
    bool anyForeign_ = false;
    bool noOrder_ = false;     // a record's ratio is not given for want of its order
    bool noEvents_ = false;    // a record's events are not in its events file
    bool lostEvents_ = false;  // events of a record's test were lost
    FileEvents events_;
    std::string Line(const std::vector<std::string>& cells) const;
};

// The width of the standard output when it is a terminal, 80 otherwise.
int OutputWidth();
