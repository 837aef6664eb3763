#pragma once

#include <string>
#include <vector>

#include "engine/test_run.h"
#include "report/report_options.h"
#include "storage/results_format.h"

// The records of every results file of a command line, file after file in the order given,
// each read as "Cargar" reads it; with --clave only those whose key starts with it.
class FileRecordSink {
  public:
    virtual ~FileRecordSink() = default;
    // A record of file has been read (see RecordSink); foreign says why it is not one of the
    // program's, empty when it is. False stops the reading of every file.
    virtual bool Record(const std::string& file, const RecordReader& reader,
                        const std::string& foreign) = 0;
};

// What the reading of the files came to.
struct FilesRead {
    // Done; Unreadable for a file that could not be read, after which no other file was read;
    // NotResults for a file of which no line is a VADOV record, whose records were left out
    // while the other files were read. Each named in a message.
    int code = 0;
    int filesLeftOut = 0;     // files of no VADOV record
    int chosen = 0;           // records handed on
    std::vector<int> counts;  // the records of each file, in the order of the files
};

// Reads the files' records from the values of start, warning on the standard error of each
// record that is not the program's. With numbers false the fields are not converted.
FilesRead ReadRecordsOfFiles(const ReportOptions& options, const TTestRun& start, bool numbers,
                             FileRecordSink& sink);

// Whether there is output to write after such a reading: no file unreadable, a file not left
// out and a record chosen. Otherwise nothing is written.
bool Writable(const FilesRead& read);
// The exit code of an output after such a reading and written (the writing's code, Done when
// nothing was written): an unreadable file's; NotResults when every file was left out; NoRecord
// (with its message) when no record was chosen; else the writing's failure, or NotResults when
// a file was left out, or Done. One rule for every output.
int OutputCode(const ReportOptions& options, const FilesRead& read, int written);

// Checks that a results file has at least one VADOV record among its lines: Done, NotResults
// (with its message), or Unreadable (with its message).
int CheckHoldsRecords(const std::string& file);

// Checks --registros against the count records of file, of files files in all: with one file,
// a range past its end is refused with NoRecord and its message; with several, a range may go
// past the end of some. Done otherwise.
int CheckRanges(const ReportOptions& options, const std::string& file, int count);
// No record was chosen: NoRecord, with a message that says why.
int NothingChosen(const ReportOptions& options);

// Whether a key is chosen by the command line's --clave.
bool KeyChosen(const ReportOptions& options, const std::string& key);

// Writes the warning for a record that is not the program's: "vadov-informe: FILE: registro
// N: no es un registro de VADOV: reason".
void WarnForeign(const std::string& file, int position, const std::string& reason);
