#pragma once

#include <string>

#include "storage/results_format.h"

// The messages of vadov-informe, one line each on the standard error, "vadov-informe: " first.

inline constexpr const char* kReportProgram = "vadov-informe";

// Writes "vadov-informe: about: message" (without "about: " when about is empty) and gives
// code, the exit code that goes with it.
int Say(int code, const std::string& about, const std::string& message);
// The results file cannot be read: "Cargar"'s text of the I/O code.
int Unreadable(const std::string& file, int code);
// The output cannot be written.
int Unwritable(const std::string& output, const SaveOutcome& outcome);
// Record number record is asked for in a file of count records.
int NoRecord(const std::string& file, int record, std::size_t count);

// Whether the output would be the results file itself, which is never written.
bool IsTheResultsFile(const std::string& output, const std::string& file);
int RefuseResultsFile(const std::string& output);
