#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/file_walk.h"
#include "report/record_events.h"
#include "report/report_output.h"
#include "storage/results_format.h"

// The records as CSV for statistics: a header row, then one row per record with its position
// (the first is 1), its key (its text in the record chooser's list), its number of fields, the
// total time, the correction, the preliminary task, the 100 times t00 ... t99 (empty for a
// number not reached, whose time reads 0), the results
// file's name, for a record that is not the program's, why, and what its events file tells:
// errors, the numbers pressed by mistake (separated by spaces), the time to the first press and
// the longest pause, all four empty where the record's events are not kept. RFC 4180 in UTF-8
// (commas, CR LF, quotes where needed) with numbers with a point; or, for spreadsheets set to
// Spanish, semicolons, numbers with a decimal comma and a byte-order mark first, and a text that a
// spreadsheet would take for a formula (one that begins with "=", "+", "-", "@", a TAB or a CR)
// written after an apostrophe.
enum class CsvStyle { Standard, Spanish };

class RecordCsv final : public FileRecordSink {
  public:
    RecordCsv(CsvStyle style, ReportOutput& out);
    void WriteHeader();
    bool Record(const std::string& file, const RecordReader& reader,
                const std::string& foreign) override;

  private:
    void Cell(std::string_view text, std::string& row) const;
    // Writes at out the cell of field index, after a separator, and gives its end.
    char* Number(const RecordReader& reader, int index, std::string_view line, char* out);

    CsvStyle style_;
    char decimal_;
    char separator_;
    ReportOutput& out_;
    std::string row_;    // a row's cells before its numbers
    std::string cells_;  // a row's number cells, written in place
    std::string cell_;
    std::string tail_;  // a row's cells after its numbers
    FileEvents events_;
};

// A field's number as a CSV cell: the text it is read from (the first comma as a point,
// without leading spaces), so that it keeps the decimals of the file; with an exponent, the
// value read, in the shortest text that gives it back; "0" for a field that reads as 0 for not
// being a number. In the Spanish style the point is a comma.
void NumberCell(std::string_view field, CsvStyle style, std::string& cell);
