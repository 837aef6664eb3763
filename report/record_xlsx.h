#pragma once

#include <memory>
#include <string>

#include "report/file_walk.h"
#include "report/record_events.h"
#include "report/report_options.h"
#include "storage/results_format.h"

struct XlsxBook;

// The records as a spreadsheet (XLSX): a sheet "Registros" with a frozen header row and one row
// per record: the file, the position, the key as text (never a date or a formula), the edition,
// the number of fields, why the record is not the program's, the stored times and the figures
// as numbers, then t00 ... t99; and for the records chosen with --registros a sheet "Gráficos"
// with a line chart of each, over the numbers the chart of the report draws.
class RecordXlsx final : public FileRecordSink {
  public:
    explicit RecordXlsx(const ReportOptions& options);
    ~RecordXlsx() override;
    RecordXlsx(const RecordXlsx&) = delete;
    RecordXlsx& operator=(const RecordXlsx&) = delete;
    bool Record(const std::string& file, const RecordReader& reader,
                const std::string& foreign) override;
    // The charts made, one for each record of --registros read.
    int Charts() const { return charts_; }
    // Writes the workbook to path through the results files' handle.
    SaveOutcome Write(const std::string& path);

  private:
    void AddChart(const std::string& file, const struct RecordSummary& summary);

    const ReportOptions& options_;
    std::unique_ptr<XlsxBook> book_;
    int row_ = 0;
    int chartRow_ = 0;
    int charts_ = 0;
    FileEvents events_;
};
