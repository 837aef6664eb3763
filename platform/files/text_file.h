#pragma once

#include <cstddef>
#include <memory>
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
// A handle used the wrong way round (the classic runtime's numbers).
inline constexpr int FileNotOpen = 103;           // no file is open
inline constexpr int FileNotOpenForInput = 104;   // a read from a file open for writing
inline constexpr int FileNotOpenForOutput = 105;  // a write to a file open for reading
// An append that would land behind a byte 26 that ends the file's text early, where the file
// system keeps no locks to move that byte safely: the record would never be listed.
inline constexpr int HiddenText = 120;
// The folder is on a file system whose locks do not reach other PCs (a FUSE mount) and it
// takes no lock file either: two PCs saving at once would lose records.
inline constexpr int NoSharedLock = 121;
// The appended record was not found where it was written when the file was read back.
inline constexpr int NotVerified = 122;
// The file system opens no file for reading and writing at once (a desktop's gvfs mount).
inline constexpr int NoReadWriteOpen = 123;
}  // namespace IoCode

// Writes all of size bytes to a file descriptor, retrying short and interrupted writes; false
// when a write fails or writes nothing.
bool WriteFully(int fd, const char* data, std::size_t size);

// The one text-file handle through which results files are written, listed and read. A handle
// is open for at most one file at a time, in one of three modes, and every call answers with an
// I/O result code (0 = done). It uses no window system, only the operating system's files.
//
// What every implementation of this handle promises (the tests of the results file hold each
// one to it):
//
//  1. Only regular files. A directory, a pipe, a socket or a device is AccessDenied, found
//     without blocking and without writing to it or putting anything in its place.
//  2. Locks. From before the first byte is read until Close, a handle open for reading holds
//     the file's shared lock and one open for writing its exclusive lock, against every other
//     program that takes the same locks. Waiting programs are served in turn; a lock not
//     granted within kLockWaitLimit is FileInUse, and nothing is written or created.
//  3. The name is followed. When another program replaces the file (by rename) while this one
//     waits for its lock, the file that the name names once the lock is held is the one read
//     or written, never the replaced one.
//  4. Appending is all or nothing and lands where the listing shows it. Under the lock the
//     record goes after the file's text: the file is cut at the first byte 26 found within its
//     last 128 bytes; where a byte 26 stands earlier, the record goes in front of it and that
//     byte and everything after it follow the record. A line end is written first where the
//     text does not end in one. If a write or the flush fails, the file is put back byte for
//     byte as it was, before the lock is let go; the same when the handle is destroyed
//     without Close.
//  5. Appending on a file system that keeps no locks: each Write is one write at the real end
//     of the file, so that programs saving at once never write over each other; there is no
//     cut at a byte 26, a file whose text ends at an early byte 26 is HiddenText, and a failed
//     write is not undone (without the lock no other program's bytes may be touched).
//  6. Creating replaces the file only once the new text is on the disk, and a failure before
//     that leaves the old file as it was, and no file where there was none. The file keeps its
//     owner, group, permissions, ACL and extended attributes and stays the file its other hard
//     links name: where a new file could not have all of that (a file of another user, a file
//     of more than one link, a directory that takes no new file or refuses to replace it), the
//     contents are replaced in place under the lock instead, the old text kept in memory to put
//     back on failure. In place, the new text is written over the old in one write and the
//     file then cut to it, so a crash can only leave the new text followed by the rest of the
//     old one, in the moment between the two calls.
//  7. No copies of the text stay behind a program that dies: the new file has no name until
//     it is complete where the file system allows (then only a death in the moment between
//     naming it and putting it in place leaves it), and the next replacement in the same
//     directory removes such files that no program holds and that are a minute old. A path
//     that can be appended to can also be replaced, however long it is.
//  8. Close's answer is final and is decided while the lock is held: once the lock is let go,
//     the file is not changed any more.
//  9. A lock across PCs. Where the system has no lock that every PC's mount keeps, a handle
//     open for writing also holds a lock file beside the file, made with an exclusive create,
//     within the same kLockWaitLimit (FileInUse when it is not free by then). It is removed on
//     Close. One left by a program that died is taken over: at once when it names this
//     computer and a process that is gone, otherwise after kForeignLockStaleAfter
//     (TookOverLockFile). A folder on a file system whose locks stay inside one mount that
//     takes no lock file is NoSharedLock, and nothing is written.
// 10. An append under the lock is read back before Close reports it: where the record is not
//     found where it was written, Close is NotVerified.
class TextFile {
  public:
    TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();

    // Opens an existing file for reading from its start.
    int OpenRead(const std::string& path);
    // Reads the next bytes of the file, at most capacity of them, into buffer; got is how many
    // were read, 0 at the end of the file.
    int Read(char* buffer, std::size_t capacity, std::size_t& got);

    // Opens a file for writing that replaces it, or creates it, on Close.
    int Create(const std::string& path);
    // Opens an existing file for writing after its text (promises 4 and 5). A file that does
    // not exist is FileNotFound, and nothing is created.
    int OpenAppend(const std::string& path);
    // Writes the bytes after what this handle has written so far. After one failed write every
    // later write fails too, and nothing of them reaches the file.
    int Write(std::string_view bytes);

    // Closes the file. For a file open for writing the data is first flushed to the device, so
    // that a full disk or a removed medium is reported here at the latest.
    int Close();

    bool IsOpen() const;
    // Whether the last open for writing removed a lock file that another PC left standing too
    // long (promise 9): that PC's save may have been cut short.
    bool TookOverLockFile() const;

  private:
    // What a handle holds while it is open; each system's implementation has its own.
    struct State;
    std::unique_ptr<State> state_;
};
