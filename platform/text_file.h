#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// I/O result codes of the file services, the classic MS-DOS error numbers. A code that none of
// these names is 1000 plus the operating system's error number.
namespace IoCode {
inline constexpr int Ok = 0;
inline constexpr int FileNotFound = 2;      // the file does not exist
inline constexpr int PathNotFound = 3;      // a directory of the path does not exist
inline constexpr int TooManyOpenFiles = 4;  // no file handle is free
inline constexpr int AccessDenied = 5;      // read-only, a directory, a device, no permission
inline constexpr int FileInUse = 32;        // another program holds the file's lock
inline constexpr int ReadError = 100;       // a read failed
inline constexpr int WriteError = 101;      // a write or close failed (disk full, medium gone)
}  // namespace IoCode

// Writes all of size bytes to a file descriptor, retrying short and interrupted writes; false
// when a write fails or writes nothing.
bool WriteFully(int fd, const char* data, std::size_t size);

// The one text-file handle through which results files are written, listed and read. A handle
// is open for at most one file at a time, in one of three modes, and every call answers with an
// I/O result code (0 = done). It uses no window system, only the operating system's files.
//
// Only regular files are opened: a directory, a pipe, a socket or a device is AccessDenied,
// found without blocking on the open. While it is open the handle holds the file's lock
// (text_file_lock.h), shared for reading and exclusive for writing, taken before anything of
// the file is read; a lock not granted within kLockWaitLimit is FileInUse.
//
// Appending is all or nothing: if a write, or the close that ends the save, fails, the file is
// put back byte for byte as it was under the lock (the cut-off byte-26 tail included). The same
// happens when a handle still open for appending is destroyed without Close.
//
// Creating replaces the file only once the new text is on the disk: it is written into a new
// file beside it, flushed, given the old file's owner and permissions, and put in its place by
// Close. A failure before that leaves the old file as it was, and no file where there was none.
// Where the directory takes no new file but the file itself is writable, the file is rewritten
// in place and, when that fails, put back as it was.
class TTextFile {
  public:
    TTextFile() = default;
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;
    ~TTextFile();

    // Opens an existing file for reading from its start.
    int OpenRead(const std::string& path);
    // Reads the next bytes of the file, at most capacity of them, into buffer; got is how many
    // were read, 0 at the end of the file.
    int Read(char* buffer, std::size_t capacity, std::size_t& got);

    // Opens a file for writing that replaces it, or creates it, on Close.
    int Create(const std::string& path);
    // Opens an existing file for writing after its text: first the file is cut at the first
    // byte 26 found within its last 128 bytes, if there is one; the first write then begins
    // with a line end when the text left does not end in one (CR LF, or the LF after a CR). A
    // file that does not exist is FileNotFound, and nothing is created.
    int OpenAppend(const std::string& path);
    // Writes the bytes at the end of what this handle has written so far. After one failed
    // write every later write fails too, and nothing of them reaches the file.
    int Write(std::string_view bytes);

    // Closes the file. For a file open for writing the data is first flushed to the device, so
    // that a full disk or a removed medium is reported here at the latest.
    int Close();

    bool IsOpen() const { return fd_ >= 0; }

  private:
    enum class Mode { Closed, Read, Append, Replace };

    int RewriteInPlace(int fd, long long size);
    int CloseReplace();
    void RollBackAppend();
    void DropReplacement();
    void Reset();

    int fd_ = -1;
    Mode mode_ = Mode::Closed;
    bool failed_ = false;         // a write failed; the handle only waits for Close
    std::string path_;            // the file being written
    long long appendStart_ = 0;   // where the appended text begins (the cut)
    long long originalSize_ = 0;  // size of the file before the append
    std::string cutTail_;         // the bytes from the cut to the old end of the file
    std::string lineEnd_;         // written before the first bytes of an append
    std::string newPath_;         // the new file that replaces path_ on Close
    int oldFd_ = -1;              // the replaced file, held locked until it is replaced
};
