#pragma once

#include <string>

#include "report/file_walk.h"
#include "report/record_events.h"
#include "report/report_output.h"

// --eventos: the events of the chosen records as CSV for statistics programs (RFC 4180, UTF-8,
// numbers with a point), one row per event of each record whose events are kept: the results
// file, the record's position (from 1) and key, the save's time, then as the events file holds
// them the phase, the event's order, its time in seconds from the phase's start, what it was,
// the number on the cell pressed, the number required, hit (1) or miss (0) and how the grid
// ended. A record without events gives no row.
class EventsCsv final : public FileRecordSink {
  public:
    EventsCsv(ReportOutput& out, const ReportOptions& options);
    void WriteHeader();
    bool Record(const std::string& file, const RecordReader& reader,
                const std::string& foreign) override;
    // Rows of events written.
    long long Rows() const { return rows_; }

  private:
    ReportOutput& out_;
    const ReportOptions& options_;
    FileEvents events_;
    long long rows_ = 0;
};
