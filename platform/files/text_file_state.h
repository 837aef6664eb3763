#pragma once

#include <string>
#include <string_view>

#include "platform/files/text_file.h"

// What an open results-file handle keeps on every system: how the file is open and what a
// failure must put back. The state of each system's handle builds on it with its own fields.
class OpenTextFile {
  public:
    enum class Mode {
        Closed,
        Read,
        Append,          // at the end of the text, under the lock
        AppendUnlocked,  // at the real end of the file, one write each, no lock kept
        Insert,          // in front of an early byte 26, written on Close
        Replace,         // a new file that takes the old one's place on Close
        InPlace,         // the old file's contents replaced on Close
    };

    bool IsOpen() const { return fd_ >= 0; }

    // Every field as when nothing is open.
    void ResetOpen() {
        fd_ = -1;
        oldFd_ = -1;
        mode_ = Mode::Closed;
        failed_ = false;
        path_.clear();
        appendStart_ = originalSize_ = 0;
        cutTail_.clear();
        lineEnd_.clear();
        pending_.clear();
        firstWritten_ = false;
    }

    // Whether Write's answer is decided before anything reaches the file, and then the answer
    // in code: a handle used the wrong way round, an earlier failed write, or the bytes kept for
    // Close (Insert, InPlace).
    bool WriteDecided(std::string_view bytes, int& code) {
        if (fd_ < 0) {
            code = IoCode::FileNotOpen;
        } else if (mode_ == Mode::Read) {
            code = IoCode::FileNotOpenForOutput;
        } else if (failed_) {
            code = IoCode::WriteError;
        } else if (mode_ == Mode::Insert || mode_ == Mode::InPlace) {
            pending_.append(bytes);
            code = IoCode::Ok;
        } else {
            return false;
        }
        return true;
    }

    // The bytes of a write with the line end that is still owed in front of them, in one piece
    // (joined, where there is a line end): on a file system that keeps no locks another
    // program's write may come between two.
    std::string_view WithLineEnd(std::string_view bytes, std::string& joined) {
        if (lineEnd_.empty()) return bytes;
        joined = std::move(lineEnd_);
        lineEnd_.clear();
        joined.append(bytes);
        return joined;
    }

    // What Close writes from appendStart_ on in Insert or InPlace mode: the record and the kept
    // tail in front of an early byte 26, or the whole new text.
    std::string TextToWrite() {
        if (mode_ == Mode::Insert) return lineEnd_ + pending_ + cutTail_;
        return std::move(pending_);
    }

  protected:
    int fd_ = -1;
    Mode mode_ = Mode::Closed;
    bool failed_ = false;         // a write failed; the handle only waits for Close
    std::string path_;            // the file being written
    long long appendStart_ = 0;   // where the appended text begins (the cut, or the byte 26)
    long long originalSize_ = 0;  // size of the file before the append
    std::string cutTail_;         // the bytes from appendStart_ to the old end of the file
    std::string lineEnd_;         // written before the first bytes of an append
    std::string pending_;         // the text written on Close (Insert, InPlace)
    bool firstWritten_ = false;   // an append without a lock has written its first bytes
    int oldFd_ = -1;              // the replaced file, held locked until it is replaced
};
