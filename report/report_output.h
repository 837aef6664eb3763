#pragma once

#include <string>
#include <string_view>

#include "platform/files/text_file.h"
#include "storage/results_format.h"

// Where the table and the CSV go: the standard output, or a file that is created or emptied
// when the first bytes are written, so that a results file that cannot be read leaves no
// output behind. Bytes are held back in pieces and written through the results files' handle
// (or to the standard output); the first failure stops the writing and is kept for the end.
class ReportOutput {
  public:
    // An empty path is the standard output.
    explicit ReportOutput(const std::string& path);
    void Write(std::string_view bytes) {
        pending_.append(bytes);
        if (pending_.size() >= kPiece) Flush();
    }
    bool Failed() const { return code_ != IoCode::Ok; }
    // Writes what is held back and closes a file. Code 0, or the failure: with Opened false
    // the file could not be created (SaveOutcomeText gives the message).
    SaveOutcome Close();
    // The file written, empty for the standard output.
    const std::string& Path() const { return path_; }
    // The system's error number of the failed write, 0 when not known.
    int Error() const { return error_; }

  private:
    static constexpr std::size_t kPiece = 1 << 20;
    void Flush();

    TextFile file_;
    std::string path_;
    std::string pending_;
    bool started_ = false;
    bool opened_ = false;
    int code_ = IoCode::Ok;
    int error_ = 0;
};
