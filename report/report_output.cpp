#include "report/report_output.h"

#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kStandardOutput = 1;

int WriteStandardOutput(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(kStandardOutput, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return IoCode::WriteError;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return IoCode::Ok;
}

}  // namespace

int TReportOutput::Open(const std::string& path) {
    toFile_ = !path.empty();
    name_ = toFile_ ? path : "salida estándar";
    return toFile_ ? file_.Create(path) : IoCode::Ok;
}

void TReportOutput::Flush() {
    if (code_ == IoCode::Ok && !pending_.empty())
        code_ = toFile_ ? file_.Write(pending_) : WriteStandardOutput(pending_);
    pending_.clear();
}

SaveOutcome TReportOutput::Close() {
    Flush();
    if (toFile_) {
        const int closed = file_.Close();
        if (code_ == IoCode::Ok) code_ = closed;
    }
    return SaveOutcome{code_, true};
}
