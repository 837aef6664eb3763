/*
 * Sends held-back bytes to a file or the standard output; the first flush opens the target, and
 * Close flushes even when nothing was written, so an empty output still creates its file.
 */
#include "report/report_output.h"

#include <cerrno>

#include "platform/system/console.h"

ReportOutput::ReportOutput(const std::string& path) : path_(path) {}

void ReportOutput::Flush() {
    if (!started_) {
        started_ = true;
        code_ = path_.empty() ? IoCode::Ok : file_.Create(path_);
        opened_ = code_ == IoCode::Ok;
    }
    if (code_ == IoCode::Ok && !pending_.empty()) {
        errno = 0;
        code_ = path_.empty()
                    ? (WriteStandardOutput(pending_.data(), pending_.size()) ? IoCode::Ok
                                                                             : IoCode::WriteError)
                    : file_.Write(pending_);
        if (code_ != IoCode::Ok) error_ = errno;
    }
    // Dropped after a failure too, so later writes cannot pile up in memory; code_ keeps the first
    // failure.
    pending_.clear();
}

SaveOutcome ReportOutput::Close() {
    Flush();
    if (opened_ && !path_.empty()) {
        errno = 0;
        const int closed = file_.Close();
        if (code_ == IoCode::Ok && closed != IoCode::Ok) error_ = errno;
        if (code_ == IoCode::Ok) code_ = closed;
    }
    return SaveOutcome{code_, opened_};
}
