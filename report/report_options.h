#pragma once

#include <string>
#include <vector>

// The command line of vadov-informe.

// Exit codes of the program.
namespace ReportExit {
inline constexpr int Done = 0;
inline constexpr int Usage = 1;       // unknown option, missing argument, value not valid
inline constexpr int Unreadable = 2;  // the results file cannot be read
inline constexpr int NoRecord = 3;    // a record asked for does not exist
inline constexpr int Unwritable = 4;  // the output cannot be written
}  // namespace ReportExit

enum class ReportMode { Table, Csv, CsvSpanish, Chart, Pdf, Help, Version };
enum class NumberSet { All, Even, Odd };
enum class EditionChoice { ByFields, Full, Basic };

// Records chosen by their positions counted from 1, as "1,3-5": ranges first to last.
struct RecordRange {
    int first = 0;
    int last = 0;
    bool operator==(const RecordRange&) const = default;
};

struct ReportOptions {
    ReportMode mode = ReportMode::Table;
    std::string file;                  // the results file
    std::string output;                // empty: standard output (table and CSV only)
    int record = 0;                    // --grafico: the record, counted from 1
    std::vector<RecordRange> records;  // --registros; empty: every record
    NumberSet numbers = NumberSet::All;
    bool descending = false;
    EditionChoice edition = EditionChoice::ByFields;
};

// Reads the arguments after the program's name. False with the reason in Spanish when the
// command line is not valid.
bool ParseReportOptions(const std::vector<std::string>& args, ReportOptions& options,
                        std::string& error);

// Reads a list of records such as "1,3-5"; false when it is not one.
bool ParseRecordList(const std::string& text, std::vector<RecordRange>& ranges);

// The text of --ayuda.
std::string ReportHelpText();
