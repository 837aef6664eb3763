#pragma once

#include <string>

#include "storage/results_format.h"

// The messages of vadov-informe, one line each on the standard error, "vadov-informe: " first.

inline constexpr const char* kReportProgram = "vadov-informe";

// Writes "vadov-informe: about: message" (without "about: " when about is empty) and gives
// code, the exit code that goes with it.
int Say(int code, const std::string& about, const std::string& message);
// Why the results file cannot be read, as far as the file system tells: missing, a folder, not
// a regular file, no permission; else "Cargar"'s text of the I/O code.
std::string UnreadableText(const std::string& file, int code);
int Unreadable(const std::string& file, int code);
// Why output (empty: the standard output) cannot be written: its folder missing, no
// permission, a folder or device in its place, the disk full. error: the system's error number
// of the failed write, 0 when not known.
std::string UnwritableText(const std::string& output, const SaveOutcome& outcome, int error);
int Unwritable(const std::string& output, const SaveOutcome& outcome, int error = 0);
// A file of which no line is a VADOV record.
int NoVadovRecord(const std::string& file);
// Record number record is asked for in a file of count records.
int NoRecord(const std::string& file, int record, std::size_t count);

// Whether the output would be the results file itself, which is never written.
bool IsTheResultsFile(const std::string& output, const std::string& file);
int RefuseResultsFile(const std::string& output);
