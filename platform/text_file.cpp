#include "platform/text_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/text_file_lock.h"

namespace {

// Codes of a handle used the wrong way round (the classic runtime's numbers).
constexpr int kFileNotOpen = 103;
constexpr int kFileNotOpenForInput = 104;
constexpr int kFileNotOpenForOutput = 105;

// How far back from the end of a file a byte 26 is looked for before appending.
constexpr long long kEndMarkWindow = 128;
constexpr char kEndMark = 26;

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ParentDirectory(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The I/O result code for an open that failed with err.
int OpenErrorCode(int err, const std::string& path) {
    switch (err) {
        case ENOENT:
            return IsDirectory(ParentDirectory(path)) ? IoCode::FileNotFound : IoCode::PathNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return IoCode::PathNotFound;
        case EMFILE:
        case ENFILE:
            return IoCode::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
        case ENXIO:  // a pipe without a reader, a socket, a device that is not there
        case ENODEV:
        case EOPNOTSUPP:
            return IoCode::AccessDenied;
        case EAGAIN:  // another program holds a lease on the file
            return IoCode::FileInUse;
        case ENOSPC:
        case EDQUOT:
            return IoCode::WriteError;
        case EIO:
            return IoCode::ReadError;
        default:
            return 1000 + err;
    }
}

// Repeats one read or write call until all of size bytes are done, retrying short and
// interrupted calls; call(done) works on the bytes from done on. False on failure or at the end.
template <typename Call>
bool Fully(std::size_t size, Call call) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = call(done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool PwriteFully(int fd, const char* data, std::size_t size, off_t offset) {
    return Fully(size, [&](std::size_t done) {
        return ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    });
}

bool PreadFully(int fd, char* data, std::size_t size, off_t offset) {
    return Fully(size, [&](std::size_t done) {
        return ::pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
    });
}

// Puts a file back to its state before an append: cut at where the append began, then the
// bytes that were cut off there written back.
void Restore(int fd, long long appendStart, const std::string& cutTail, long long originalSize) {
    if (::ftruncate(fd, appendStart) != 0) return;
    if (!cutTail.empty()) PwriteFully(fd, cutTail.data(), cutTail.size(), appendStart);
    // The last step; when it fails too, the caller's error already stands for the append.
    if (::ftruncate(fd, originalSize) != 0) return;
}

// Flushes a file to its device. A file system that cannot flush counts as flushed: its writes
// already went through.
bool Flush(int fd) {
    if (::fsync(fd) == 0) return true;
    return errno == EINVAL || errno == EROFS;
}

void CloseQuietly(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Opens an existing regular file and takes its lock. A name that names anything else (a
// directory, a pipe, a socket, a device) is refused before it is opened, and once more after,
// since the open does not wait for a pipe's other end. Another program may replace the file
// while this one waits for the lock: the lock then holds the old file, and the file now named
// is opened and locked instead. st describes the file under the lock.
int OpenLocked(const std::string& path, int access, bool exclusive, int& fdOut, struct stat& st) {
    const auto deadline = std::chrono::steady_clock::now() + kLockWaitLimit;
    for (;;) {
        struct stat named;
        if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
            return IoCode::AccessDenied;
        int fd = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return OpenErrorCode(errno, path);
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return IoCode::AccessDenied;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const int code = LockWholeFile(fd, exclusive, deadline);
        if (code != IoCode::Ok) {
            ::close(fd);
            return code;
        }
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev &&
            named.st_ino == st.st_ino && ::fstat(fd, &st) == 0) {
            fdOut = fd;
            return IoCode::Ok;
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() >= deadline) return IoCode::FileInUse;
    }
}

// The file a name stands for once its links are followed; the name itself when it is no link
// or its link leads nowhere.
std::string LinkTarget(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// Whether an error of making a file says that the directory takes no new file.
bool DirectoryRefuses(int err) {
    return err == EACCES || err == EPERM || err == EROFS || err == ENOSPC || err == EDQUOT;
}

// Makes the directory entry of a replaced file durable. A directory that cannot be flushed is
// left as the file system keeps it.
void FlushDirectory(const std::string& path) {
    int fd = ::open(ParentDirectory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

bool WriteFully(int fd, const char* data, std::size_t size) {
    return Fully(size, [&](std::size_t done) { return ::write(fd, data + done, size - done); });
}

TTextFile::~TTextFile() {
    if (fd_ < 0) return;
    if (mode_ == Mode::Append && !failed_) RollBackAppend();
    if (mode_ == Mode::Replace) DropReplacement();
    ::close(fd_);
    CloseQuietly(oldFd_);
}

void TTextFile::Reset() {
    fd_ = -1;
    oldFd_ = -1;
    mode_ = Mode::Closed;
    failed_ = false;
    path_.clear();
    appendStart_ = originalSize_ = 0;
    cutTail_.clear();
    lineEnd_.clear();
    newPath_.clear();
}

int TTextFile::OpenRead(const std::string& path) {
    if (fd_ >= 0) Close();
    struct stat st;
    int fd = -1;
    const int code = OpenLocked(path, O_RDONLY, false, fd, st);
    if (code != IoCode::Ok) return code;
    fd_ = fd;
    mode_ = Mode::Read;
    return IoCode::Ok;
}

int TTextFile::Read(char* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return kFileNotOpen;
    if (mode_ != Mode::Read) return kFileNotOpenForInput;
    for (;;) {
        ssize_t n = ::read(fd_, buffer, capacity);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return IoCode::Ok;
        }
        if (errno != EINTR) return IoCode::ReadError;
    }
}

int TTextFile::Create(const std::string& path) {
    if (fd_ >= 0) Close();
    const std::string target = LinkTarget(path);
    struct stat old;
    int oldFd = -1;
    if (::stat(target.c_str(), &old) == 0 || errno != ENOENT) {
        // The file that is there is replaced only under its lock.
        const int code = OpenLocked(target, O_RDWR, true, oldFd, old);
        if (code != IoCode::Ok) return code;
    }

    std::string newPath = ParentDirectory(target) + "/.vadov-XXXXXX";
    int fd = ::mkostemp(newPath.data(), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (oldFd >= 0 && DirectoryRefuses(err)) {
            fd_ = oldFd;
            path_ = target;
            return RewriteInPlace(oldFd, static_cast<long long>(old.st_size));
        }
        CloseQuietly(oldFd);
        return OpenErrorCode(err, target);
    }
    if (oldFd >= 0) {
        // The new file takes the old one's owner (where this program may give it) and
        // permissions; the owner first, since a change of owner may drop permission bits.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only the owner may not be given: the new file stays this program's.
        }
        (void)::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(fd, 0666 & ~mask);
    }
    fd_ = fd;
    oldFd_ = oldFd;
    mode_ = Mode::Replace;
    path_ = target;
    newPath_ = newPath;
    return IoCode::Ok;
}

// Rewrites a locked file from its start, keeping its old text so that a failure can put it back.
int TTextFile::RewriteInPlace(int fd, long long size) {
    std::string old(static_cast<std::size_t>(size), '\0');
    int code = IoCode::Ok;
    if (size > 0 && !PreadFully(fd, old.data(), old.size(), 0)) {
        code = IoCode::ReadError;
    } else if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) < 0) {
        code = OpenErrorCode(errno, path_);
        Restore(fd, 0, old, size);
    }
    if (code != IoCode::Ok) {
        ::close(fd);
        Reset();
        return code;
    }
    mode_ = Mode::Append;
    appendStart_ = 0;
    originalSize_ = size;
    cutTail_ = std::move(old);
    return IoCode::Ok;
}

int TTextFile::OpenAppend(const std::string& path) {
    if (fd_ >= 0) Close();
    struct stat st;
    int fd = -1;
    const int opened = OpenLocked(path, O_RDWR, true, fd, st);
    if (opened != IoCode::Ok) return opened;
    // The file as it is under the lock: what another program appended before is kept.
    const long long size = static_cast<long long>(st.st_size);
    long long appendStart = size;
    std::string cutTail;
    std::string lineEnd;
    if (size > 0) {
        long long window = std::min(size, kEndMarkWindow);
        std::string tail(static_cast<std::size_t>(window), '\0');
        if (!PreadFully(fd, tail.data(), tail.size(), static_cast<off_t>(size - window))) {
            ::close(fd);
            return IoCode::ReadError;
        }
        std::string::size_type mark = tail.find(kEndMark);
        if (mark != std::string::npos) {
            appendStart = size - window + static_cast<long long>(mark);
            cutTail = tail.substr(mark);
        }
        // The text left must end with a line end, or the new record would join its last line.
        // A byte 26 may stand where the text's last bytes would be read from.
        if (appendStart > 0) {
            char last[2] = {0, 0};
            const long long from = std::max(0LL, appendStart - 2);
            const std::size_t count = static_cast<std::size_t>(appendStart - from);
            if (!PreadFully(fd, last + (2 - count), count, static_cast<off_t>(from))) {
                ::close(fd);
                return IoCode::ReadError;
            }
            if (last[1] == '\r') {
                lineEnd = "\n";
            } else if (!(last[0] == '\r' && last[1] == '\n')) {
                lineEnd = "\r\n";
            }
        }
        if (appendStart < size && ::ftruncate(fd, appendStart) != 0) {
            int code = OpenErrorCode(errno, path);
            ::close(fd);
            return code;
        }
        if (::lseek(fd, static_cast<off_t>(appendStart), SEEK_SET) < 0) {
            int code = OpenErrorCode(errno, path);
            Restore(fd, appendStart, cutTail, size);
            ::close(fd);
            return code;
        }
    }
    fd_ = fd;
    mode_ = Mode::Append;
    path_ = path;
    appendStart_ = appendStart;
    originalSize_ = size;
    cutTail_ = std::move(cutTail);
    lineEnd_ = std::move(lineEnd);
    return IoCode::Ok;
}

int TTextFile::Write(std::string_view bytes) {
    if (fd_ < 0) return kFileNotOpen;
    if (mode_ == Mode::Read) return kFileNotOpenForOutput;
    if (failed_) return IoCode::WriteError;
    bool written = true;
    if (!lineEnd_.empty()) {
        written = WriteFully(fd_, lineEnd_.data(), lineEnd_.size());
        lineEnd_.clear();
    }
    if (!written || !WriteFully(fd_, bytes.data(), bytes.size())) {
        failed_ = true;
        if (mode_ == Mode::Append) RollBackAppend();
        return IoCode::WriteError;
    }
    return IoCode::Ok;
}

void TTextFile::RollBackAppend() { Restore(fd_, appendStart_, cutTail_, originalSize_); }

void TTextFile::DropReplacement() {
    if (!newPath_.empty()) ::unlink(newPath_.c_str());
    newPath_.clear();
}

// Puts the new file in the old one's place, once it is on the disk. Where there was no file,
// the new one is given the name only if still no other file has it; one that another program
// made meanwhile is replaced under its lock like any other.
int TTextFile::CloseReplace() {
    bool ok = !failed_ && Flush(fd_);
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok && oldFd_ < 0) {
        if (::link(newPath_.c_str(), path_.c_str()) == 0) {
            ::unlink(newPath_.c_str());
            newPath_.clear();
        } else if (errno == EEXIST) {
            struct stat st;
            const int code = OpenLocked(path_, O_RDWR, true, oldFd_, st);
            // A link that leads nowhere is replaced by the file.
            ok = code == IoCode::Ok || code == IoCode::FileNotFound;
        }
    }
    if (ok && !newPath_.empty()) ok = ::rename(newPath_.c_str(), path_.c_str()) == 0;
    if (ok) {
        newPath_.clear();
        FlushDirectory(path_);
    } else {
        DropReplacement();
    }
    CloseQuietly(oldFd_);
    Reset();
    return ok ? IoCode::Ok : IoCode::WriteError;
}

int TTextFile::Close() {
    if (fd_ < 0) return kFileNotOpen;
    if (mode_ == Mode::Read) {
        int result = ::close(fd_) == 0 ? IoCode::Ok : IoCode::ReadError;
        Reset();
        return result;
    }
    if (mode_ == Mode::Replace) return CloseReplace();

    int result = failed_ ? IoCode::WriteError : IoCode::Ok;
    bool restored = failed_;
    if (!failed_ && !Flush(fd_)) {
        result = IoCode::WriteError;
        RollBackAppend();
        restored = true;
    }
    if (::close(fd_) != 0 && errno != EINTR) {
        result = IoCode::WriteError;
        if (!restored) {
            // The handle is gone: put the file back through a new one.
            int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                Restore(fd, appendStart_, cutTail_, originalSize_);
                ::close(fd);
            }
        }
    }
    Reset();
    return result;
}
