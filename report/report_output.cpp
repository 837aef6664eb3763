#include "report/report_output.h"

#include <unistd.h>

#include <cerrno>

namespace {

int WriteStandardOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return IoCode::WriteError;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return IoCode::Ok;
}

}  // namespace

TReportOutput::TReportOutput(const std::string& path)
    : path_(path), name_(path.empty() ? "salida estándar" : path) {}

void TReportOutput::Flush() {
    if (!started_) {
        started_ = true;
        code_ = path_.empty() ? IoCode::Ok : file_.Create(path_);
        opened_ = code_ == IoCode::Ok;
    }
    if (code_ == IoCode::Ok && !pending_.empty())
        code_ = path_.empty() ? WriteStandardOutput(pending_) : file_.Write(pending_);
    pending_.clear();
}

SaveOutcome TReportOutput::Close() {
    Flush();
    if (opened_ && !path_.empty()) {
        const int closed = file_.Close();
        if (code_ == IoCode::Ok) code_ = closed;
    }
    return SaveOutcome{code_, opened_};
}
