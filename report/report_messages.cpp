#include "report/report_messages.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "report/report_options.h"
#include "report/utf8_path.h"
#include "storage/io_error_text.h"

int Say(int code, const std::string& about, const std::string& message) {
    const std::string line = std::string(kInformeProgram) + ": " +
                             (about.empty() ? std::string() : about + ": ") + message + "\n";
    std::fputs(line.c_str(), stderr);
    return code;
}

int Unreadable(const std::string& file, int code) {
    return Say(ReportExit::Unreadable, file, IoErrorText(code));
}

int Unwritable(const std::string& output, const SaveOutcome& outcome) {
    return Say(ReportExit::Unwritable, output, SaveOutcomeText(outcome));
}

namespace {
std::string RecordCount(std::size_t count) {
    return count == 1 ? "1 registro" : std::to_string(count) + " registros";
}
}  // namespace

int NoRecord(const std::string& file, int record, std::size_t count) {
    return Say(ReportExit::NoRecord, file,
               "no hay registro " + std::to_string(record) + " (el fichero tiene " +
                   RecordCount(count) + ")");
}

bool IsTheResultsFile(const std::string& output, const std::string& file) {
    std::error_code error;
    return !output.empty() &&
           std::filesystem::equivalent(PathFromUtf8(output), PathFromUtf8(file), error);
}

int RefuseResultsFile(const std::string& output) {
    return Say(ReportExit::Unwritable, output,
               "es el fichero de resultados, en el que no se escribe");
}
