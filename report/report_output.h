#pragma once

#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "storage/results_format.h"

// Where the table and the CSV go: the standard output, or a file that is created or emptied.
// Bytes are held back in pieces and written through the results files' handle (or to the
// standard output); the first failure stops the writing and is kept for the end.
class TReportOutput {
  public:
    // An empty path is the standard output. Returns the I/O result code of the open.
    int Open(const std::string& path);
    void Write(std::string_view bytes) {
        pending_.append(bytes);
        if (pending_.size() >= kPiece) Flush();
    }
    // Writes what is held back and closes a file. Code 0, or the failure with Opened true
    // (SaveOutcomeText gives its message).
    SaveOutcome Close();
    // How the messages name the output.
    const std::string& Name() const { return name_; }

  private:
    static constexpr std::size_t kPiece = 1 << 20;
    void Flush();

    TTextFile file_;
    bool toFile_ = false;
    std::string name_;
    std::string pending_;
    int code_ = IoCode::Ok;
};
