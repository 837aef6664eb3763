#pragma once

#include <string>
#include <vector>

#include "report/report_output.h"
#include "storage/results_format.h"

// The records as a table: one line per record with its position (the first is 1), its key (its
// text in the record chooser's list),
// its edition by its number of fields and the times the main window's summary lines show,
// written as there: total, corrected time, correction and preliminary task; a record of the
// basic edition shows the total time alone, as that edition's window does.
class TRecordTable final : public TRecordSink {
  public:
    explicit TRecordTable(TReportOutput& out);
    void WriteHeader();
    bool RecordEnd(const TRecordReader& reader) override;

  private:
    TReportOutput& out_;
};
