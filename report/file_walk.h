#pragma once

#include <string>

#include "engine/test_run.h"
#include "report/report_options.h"
#include "storage/results_format.h"

// The records of every results file of a command line, file after file in the order given,
// each read as "Cargar" reads it; with --clave only those whose key starts with it.
class TFileRecordSink {
  public:
    virtual ~TFileRecordSink() = default;
    // A record of file has been read (see RecordSink); foreign says why it is not one of the
    // program's, empty when it is. False stops the reading of every file.
    virtual bool Record(const std::string& file, const RecordReader& reader,
                        const std::string& foreign) = 0;
};

// Reads the files' records from the values of start, warning on the standard error of each
// record that is not the program's. With numbers false the fields are not converted. Gives
// the exit code: done, or the first file that cannot be read (named in a message), after which
// no other file is read.
int ReadRecordsOfFiles(const ReportOptions& options, const TTestRun& start, bool numbers,
                       TFileRecordSink& sink);

// Whether a key is chosen by the command line's --clave.
bool KeyChosen(const ReportOptions& options, const std::string& key);

// Writes the warning for a record that is not the program's: "vadov-informe: FILE: registro
// N: no es un registro de VADOV: reason".
void WarnForeign(const std::string& file, int position, const std::string& reason);
