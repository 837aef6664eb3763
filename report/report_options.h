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
inline constexpr int NotResults = 5;  // a file holds no VADOV record at all
}  // namespace ReportExit

enum class ReportMode { Table, Csv, CsvSpanish, Xlsx, Chart, Pdf, Events, Help, Version };
enum class NumberSet { All, Even, Odd };
enum class EditionChoice { ByFields, Full, Basic };

// Records chosen by their positions counted from 1, as "1,3-5": ranges first to last.
struct RecordRange {
    int first = 0;
    int last = 0;
    bool operator==(const RecordRange&) const = default;
};

// Whether a record is among ranges; empty ranges hold every record. position counts from 0.
bool InRanges(const std::vector<RecordRange>& ranges, int position);

// A number set or direction the examiner chose for the drawing, for the records of ranges
// (empty: every record).
template <typename T>
struct DrawingChoice {
    T value{};
    std::vector<RecordRange> ranges;
};

struct ReportOptions {
    ReportMode mode = ReportMode::Table;
    std::vector<std::string> files;    // the results files, in the order given
    std::string output;                // empty: standard output (table and CSV only)
    int record = 0;                    // --grafico: the record, counted from 1
    std::vector<RecordRange> records;  // --registros; empty: every record
    bool keyGiven = false;             // --clave: only the records whose key starts with key
    std::string key;
    // --numeros and --orden in the order given: for a record, the last that names it holds.
    std::vector<DrawingChoice<NumberSet>> numbers;
    std::vector<DrawingChoice<bool>> descending;
    EditionChoice edition = EditionChoice::ByFields;
};

// The examiner's choice for record position (from 0) of a file, if any.
template <typename T>
const T* ChoiceFor(const std::vector<DrawingChoice<T>>& choices, int position) {
    const T* chosen = nullptr;
    for (const DrawingChoice<T>& choice : choices) {
        if (InRanges(choice.ranges, position)) chosen = &choice.value;
    }
    return chosen;
}

// Reads the arguments after the program's name. False with the reason in Spanish when the
// command line is not valid.
bool ParseReportOptions(const std::vector<std::string>& args, ReportOptions& options,
                        std::string& error);

// Reads a list of records such as "1,3-5"; false when it is not one.
bool ParseRecordList(const std::string& text, std::vector<RecordRange>& ranges);

// The text of --ayuda.
std::string ReportHelpText();
