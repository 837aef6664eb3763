#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <vector>

#include "platform/files/text_file.h"
#include "platform/files/text_file_lock.h"
#include "platform/files/text_file_lock_file.h"
#include "platform/files/text_file_scan.h"
#include "platform/files/text_file_state.h"
#include "platform/files/wildcard_name.h"

namespace {

// Gives the file to that owner and group where the system lets it; where it matters whether it
// did, the caller reads the file's owner back.
void GiveTo(int fd, uid_t owner, gid_t group) {
    if (::fchown(fd, owner, group) != 0) return;
}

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

// Reading the bytes of an open file where the scans of its text ask for them.
ReadAt ReaderOf(int fd) {
    return [fd](char* data, std::size_t size, long long offset) {
        return PreadFully(fd, data, size, static_cast<off_t>(offset));
    };
}

long long SizeOf(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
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
// is opened and locked instead. st describes the file under the lock; locked tells whether the
// file system keeps locks at all. A file system that opens no file for reading and writing at
// once (a desktop's gvfs mount) still opens it for appending: with writeOnly given, the file is
// then open for that alone and *writeOnly is true; without, that is NoReadWriteOpen.
int OpenLocked(const std::string& path, int access, bool exclusive, int& fdOut, struct stat& st,
               bool& locked, std::chrono::steady_clock::time_point deadline,
               bool* writeOnly = nullptr) {
    for (;;) {
        struct stat named;
        if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
            return IoCode::AccessDenied;
        int fd = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (writeOnly) *writeOnly = false;
        if (fd < 0 && errno == EOPNOTSUPP && (access & O_ACCMODE) == O_RDWR) {
            if (!writeOnly) return IoCode::NoReadWriteOpen;
            fd = ::open(path.c_str(), (access & ~O_ACCMODE) | O_WRONLY | O_APPEND | O_NONBLOCK |
                                          O_NOCTTY | O_CLOEXEC);
            *writeOnly = fd >= 0;
        }
        if (fd < 0) return OpenErrorCode(errno, path);
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return IoCode::AccessDenied;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const LockOutcome lock = LockWholeFile(fd, exclusive, deadline);
        if (lock == LockOutcome::InUse) {
            ::close(fd);
            return IoCode::FileInUse;
        }
        locked = lock == LockOutcome::Held;
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev &&
            named.st_ino == st.st_ino && ::fstat(fd, &st) == 0) {
            fdOut = fd;
            return IoCode::Ok;
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() >= deadline) return IoCode::FileInUse;
    }
}

int OpenLocked(const std::string& path, int access, bool exclusive, int& fdOut, struct stat& st,
               bool& locked) {
    return OpenLocked(path, access, exclusive, fdOut, st, locked,
                      std::chrono::steady_clock::now() + kLockWaitLimit);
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

bool ReadWhole(int fd, long long size, std::string& text) {
    text.assign(static_cast<std::size_t>(size), '\0');
    return size == 0 || PreadFully(fd, text.data(), text.size(), 0);
}

// The names of the new files that replace results files: a dot, "vadov-" and six characters.
constexpr std::string_view kCopyPrefix = ".vadov-";
constexpr std::size_t kCopyNameLength = kCopyPrefix.size() + 6;
// How old a new file left by a program must be before another may remove it.
constexpr time_t kStaleAfterSeconds = 60;

std::string NewCopyName() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>((now >> (8 * i)) ^ ::getpid());
    }
    std::string name(kCopyPrefix);
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    return name;
}

bool IsCopyName(std::string_view name) {
    return name.size() == kCopyNameLength && name.substr(0, kCopyPrefix.size()) == kCopyPrefix;
}

// Removes from a directory the new files that programs which died while replacing a file left
// there: regular files of the copies' names that no program holds (every program holds its
// own copy's lock while it lives) and that have not changed for a minute.
void RemoveStaleCopies(int dirFd) {
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsCopyName(entry->d_name)) continue;
        struct stat named;
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode) || now - named.st_mtime < kStaleAfterSeconds) {
            continue;
        }
        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = ::openat(dirFd, entry->d_name, O_RDWR | kFlags);
        // Where no file opens for reading and writing at once, one for appending takes the lock.
        if (fd < 0 && errno == EOPNOTSUPP)
            fd = ::openat(dirFd, entry->d_name, O_WRONLY | O_APPEND | kFlags);
        if (fd < 0) continue;
        struct stat held;
        const bool free =
            ::fstat(fd, &held) == 0 && held.st_ino == named.st_ino && TryLockWholeFile(fd);
        // Closed before it is removed: a FUSE mount keeps a file removed while it is open under a
        // hidden name until it is closed. The program that left the copy is gone, and no other
        // one writes to it.
        ::close(fd);
        struct stat again;
        if (free && ::fstatat(dirFd, entry->d_name, &again, AT_SYMLINK_NOFOLLOW) == 0 &&
            again.st_ino == held.st_ino && again.st_dev == held.st_dev) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

std::vector<std::string> AttributeNames(int fd, bool& ok) {
    ok = true;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            ok = errno == ENOTSUP;
            return {};
        }
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue;  // it grew meanwhile
        if (got < 0) {
            ok = false;
            return {};
        }
        std::vector<std::string> names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::size_t end = list.find('\0', at);
            names.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        return names;
    }
}

// Gives a new file everything of the old one that a name's file carries besides its text:
// owner, group, extended attributes (the ACL among them) and permissions. False when any of it
// could not be given, or came out different.
bool CopyIdentity(int oldFd, const struct stat& old, int newFd) {
    // Attributes and permissions while the new file is still this program's own; the owner
    // last, and the permissions once more where the change of owner dropped a bit.
    bool listed = false;
    const std::vector<std::string> oldNames = AttributeNames(oldFd, listed);
    if (!listed) return false;
    for (const std::string& name : oldNames) {
        const ssize_t size = ::fgetxattr(oldFd, name.c_str(), nullptr, 0);
        if (size < 0) return false;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(oldFd, name.c_str(), value.data(), value.size());
        if (got < 0) return false;
        if (::fsetxattr(newFd, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0)
            return false;
    }
    // What the directory gave the new file of its own (a default ACL) is not the old file's.
    const std::vector<std::string> newNames = AttributeNames(newFd, listed);
    if (!listed) return false;
    for (const std::string& name : newNames) {
        if (std::find(oldNames.begin(), oldNames.end(), name) != oldNames.end()) continue;
        if (::fremovexattr(newFd, name.c_str()) != 0 && errno != ENODATA) return false;
    }
    const mode_t mode = old.st_mode & 07777;
    // A file system that has no permissions of its own to set (gvfs) shows the same ones for
    // every file: what they are is compared below.
    if (::fchmod(newFd, mode) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) return false;
    GiveTo(newFd, old.st_uid, old.st_gid);
    struct stat now;
    if (::fstat(newFd, &now) != 0) return false;
    if ((now.st_mode & 07777) != mode && ::fchmod(newFd, mode) == 0 && ::fstat(newFd, &now) != 0)
        return false;
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid && (now.st_mode & 07777) == mode;
}

// The name under which the kernel shows an open file of this process; linking it gives an
// unnamed file its name.
std::string ProcName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Opens the directory of a file for making and renaming files in it; it may be flushed when
// it could be opened for reading.
int OpenDirectory(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

// Makes a FUSE mount take the file's size from its server again instead of its cache: a
// forced status request, and a read at the size it has (which asks for the file's attributes
// anew), through a handle of its own that is then closed.
void RefreshCachedSize(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct statx sx {};
    ::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &sx);
    // What the reads find does not matter: the caller reads the size again.
    char byte = 0;
    const long long size = std::max(SizeOf(fd), 0LL);
    for (const long long at : {size - 1, size}) {
        if (at >= 0 && ::pread(fd, &byte, 1, static_cast<off_t>(at)) < 0) break;
    }
    ::close(fd);
}

// Whether the file at path now holds written at offset start and ends right after it, read
// through a handle of its own (not what this program's handle has in its cache).
bool HoldsAtEnd(const std::string& path, long long start, const std::string& written) {
    RefreshCachedSize(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string found(written.size(), '\0');
    const long long size = SizeOf(fd);
    const bool ok = size == start + static_cast<long long>(written.size()) &&
                    (written.empty() || PreadFully(fd, found.data(), found.size(), start)) &&
                    found == written;
    ::close(fd);
    return ok;
}

// How many of the first bytes of written the file at path ends with, found where its server put
// them (an append on a FUSE mount goes to the server's end of the file, which this mount may have
// seen short of another PC's last record): the most that fit after the size seen before the
// append, whole written first. Read through a handle of its own; size is the file's size.
std::size_t OwnBytesAtEnd(const std::string& path, long long sizeSeen, const std::string& written,
                          long long& size) {
    RefreshCachedSize(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    size = -1;
    if (fd < 0) return 0;
    size = SizeOf(fd);
    const long long most =
        std::min(static_cast<long long>(written.size()), std::max(size - sizeSeen, 0LL));
    std::string tail(static_cast<std::size_t>(most), '\0');
    const bool read = most == 0 || PreadFully(fd, tail.data(), tail.size(), size - most);
    ::close(fd);
    if (!read) return 0;
    for (std::size_t n = tail.size(); n > 0; --n) {
        if (std::string_view(tail).substr(tail.size() - n) ==
            std::string_view(written).substr(0, n))
            return n;
    }
    return 0;
}

// Whether the file at path ends with written, put there by its server after sizeSeen, and a
// line ends right before it, where it follows another PC's record this mount had not seen.
bool EndsWithAppend(const std::string& path, long long sizeSeen, const std::string& written) {
    long long size = -1;
    if (OwnBytesAtEnd(path, sizeSeen, written, size) != written.size()) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const long long start = size - static_cast<long long>(written.size());
    char before = '\n';
    const bool ok = start == sizeSeen || (start > 0 && PreadFully(fd, &before, 1, start - 1));
    ::close(fd);
    return ok && (written.starts_with("\r\n") || written.starts_with('\n') || before == '\n');
}

}  // namespace

bool WriteFully(int fd, const char* data, std::size_t size) {
    return Fully(size, [&](std::size_t done) { return ::write(fd, data + done, size - done); });
}

// The state of an open handle: the file, how it is open, what a failure must put back, and the
// directory and names of a replacement.
struct TextFile::State : OpenTextFile {
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State();

    int OpenRead(const std::string& path);
    int Read(char* buffer, std::size_t capacity, std::size_t& got);
    int Create(const std::string& path);
    int OpenAppend(const std::string& path);
    int Write(std::string_view bytes);
    int Close();

    int StartInPlace(int fd, long long size);
    int CloseAppend();
    int CloseBuffered();
    int CloseReplace();
    int ReplaceInPlaceWithNewText();
    void RollBackAppend();
    void DropReplacement();
    void Reset();
    int TakeLockFile(const std::string& path, std::chrono::steady_clock::time_point deadline);
    bool TookOverLockFile() const { return tookOverLockFile_; }

  private:
    int CreateLocked(const std::string& path);
    int OpenAppendLocked(const std::string& path);

    int dirFd_ = -1;        // the directory of the file being replaced
    std::string name_;      // the file's name in that directory
    std::string newName_;   // the name the new file has so far; empty while unnamed
    bool unnamed_ = false;  // the new file is still without a name (O_TMPFILE)
    LockFile lockFile_;     // held from the open for writing until the file is closed
    bool tookOverLockFile_ = false;
    std::string written_;  // what an append under the lock wrote, read back on Close
    // The append's writes go where the file server has the end (a FUSE mount, opened to
    // append): the end this mount saw may be short of another PC's last record.
    bool serverPlaced_ = false;
    // The file opens for appending alone (gvfs): its text is read through readFd_, and what was
    // written cannot be taken back.
    bool writeOnly_ = false;
    int readFd_ = -1;
    int ReadFd() const { return readFd_ >= 0 ? readFd_ : fd_; }
};

TextFile::State::State::~State() {
    if (fd_ < 0) return;
    if (mode_ == Mode::Append && !failed_) RollBackAppend();
    if (mode_ == Mode::Replace) DropReplacement();
    ::close(fd_);
    CloseQuietly(oldFd_);
    CloseQuietly(dirFd_);
    CloseQuietly(readFd_);
}

void TextFile::State::Reset() {
    ResetOpen();
    dirFd_ = -1;
    name_.clear();
    newName_.clear();
    unnamed_ = false;
    lockFile_.Release();
    written_.clear();
    serverPlaced_ = false;
    writeOnly_ = false;
    CloseQuietly(readFd_);
}

// The lock file beside the file being written, taken once the record lock is held (programs on
// one PC queue in turn for that one). A directory that takes no lock file is written without
// one where the record locks reach other PCs, and refused where they do not.
int TextFile::State::TakeLockFile(const std::string& path,
                                  std::chrono::steady_clock::time_point deadline) {
    switch (lockFile_.Take(path, deadline)) {
        case LockFileOutcome::Held:
            return IoCode::Ok;
        case LockFileOutcome::TakenOver:
            tookOverLockFile_ = true;
            return IoCode::Ok;
        case LockFileOutcome::InUse:
            return IoCode::FileInUse;
        case LockFileOutcome::NotMade:
            break;
    }
    return LocksStayInOneMount(ParentDirectory(path)) ? IoCode::NoSharedLock : IoCode::Ok;
}

int TextFile::State::OpenRead(const std::string& path) {
    if (fd_ >= 0) Close();
    struct stat st;
    int fd = -1;
    bool locked = false;
    const int code = OpenLocked(path, O_RDONLY, false, fd, st, locked);
    if (code != IoCode::Ok) return code;
    // A FUSE mount may show a size it cached before another PC appended.
    if (LocksStayInOneMount(ParentDirectory(LinkTarget(path)))) RefreshCachedSize(path);
    fd_ = fd;
    mode_ = Mode::Read;
    return IoCode::Ok;
}

int TextFile::State::Read(char* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return IoCode::FileNotOpen;
    if (mode_ != Mode::Read) return IoCode::FileNotOpenForInput;
    for (;;) {
        ssize_t n = ::read(fd_, buffer, capacity);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return IoCode::Ok;
        }
        if (errno != EINTR) return IoCode::ReadError;
    }
}

int TextFile::State::Create(const std::string& path) {
    if (fd_ >= 0) Close();
    tookOverLockFile_ = false;
    const int code = CreateLocked(path);
    if (code != IoCode::Ok) lockFile_.Release();
    return code;
}

int TextFile::State::CreateLocked(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + kLockWaitLimit;
    const std::string target = LinkTarget(path);
    const std::string::size_type slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    int dirFd = OpenDirectory(ParentDirectory(target));
    if (dirFd < 0) return OpenErrorCode(errno, target);

    struct stat old;
    int oldFd = -1;
    if (::fstatat(dirFd, name.c_str(), &old, 0) == 0 || errno != ENOENT) {
        // The file that is there is replaced only under its lock.
        bool locked = false;
        bool writeOnly = false;
        const int code = OpenLocked(target, O_RDWR, true, oldFd, old, locked, deadline, &writeOnly);
        if (code != IoCode::Ok) {
            ::close(dirFd);
            return code;
        }
    }
    if (const int code = TakeLockFile(target, deadline); code != IoCode::Ok) {
        CloseQuietly(oldFd);
        ::close(dirFd);
        return code;
    }
    path_ = target;
    // Another name of the same file would keep the old text: the text changes in place.
    if (oldFd >= 0 && old.st_nlink > 1) {
        ::close(dirFd);
        return StartInPlace(oldFd, static_cast<long long>(old.st_size));
    }

    // The new file: without a name where the file system makes such files, so that nothing of
    // it stays behind if the program dies; otherwise under a name of its own.
    const mode_t mode = oldFd >= 0 ? 0600 : 0666;
    int fd = -1;
    bool unnamed = false;
    std::string newName;
    int err = 0;
    RemoveStaleCopies(dirFd);
    RemoveLockFilesLeftAside(target);
    if (::access("/proc/self/fd", X_OK) == 0) {
        fd = ::openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        unnamed = fd >= 0;
        err = errno;
    }
    if (fd < 0 && !(oldFd >= 0 && DirectoryRefuses(err))) {
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            newName = NewCopyName();
            fd = ::openat(dirFd, newName.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode);
            err = errno;
            if (fd < 0 && err != EEXIST) break;
        }
    }
    if (fd < 0) {
        ::close(dirFd);
        if (oldFd >= 0 && DirectoryRefuses(err)) {
            return StartInPlace(oldFd, static_cast<long long>(old.st_size));
        }
        CloseQuietly(oldFd);
        path_.clear();
        return OpenErrorCode(err, target);
    }
    // Held while it lives, so that no other program takes it for one left by a dead program.
    (void)TryLockWholeFile(fd);
    if (oldFd >= 0 && !CopyIdentity(oldFd, old, fd)) {
        // The file would change hands: its text changes in place instead. The new file is
        // taken back first if it was given away, so that a sticky directory lets it go.
        GiveTo(fd, ::geteuid(), ::getegid());
        ::close(fd);
        if (!newName.empty()) ::unlinkat(dirFd, newName.c_str(), 0);
        ::close(dirFd);
        return StartInPlace(oldFd, static_cast<long long>(old.st_size));
    }
    fd_ = fd;
    oldFd_ = oldFd;
    dirFd_ = dirFd;
    mode_ = Mode::Replace;
    name_ = name;
    newName_ = newName;
    unnamed_ = unnamed;
    return IoCode::Ok;
}

// Replaces the text of a locked file in place on Close, keeping its old text so that a failure
// can put it back.
int TextFile::State::StartInPlace(int fd, long long size) {
    // A file open for appending alone cannot have its text replaced: it stays as it is.
    if ((::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY) {
        ::close(fd);
        Reset();
        return IoCode::NoReadWriteOpen;
    }
    std::string old;
    if (!ReadWhole(fd, size, old)) {
        ::close(fd);
        Reset();
        return IoCode::ReadError;
    }
    fd_ = fd;
    mode_ = Mode::InPlace;
    appendStart_ = 0;
    originalSize_ = size;
    cutTail_ = std::move(old);
    return IoCode::Ok;
}

int TextFile::State::OpenAppend(const std::string& path) {
    if (fd_ >= 0) Close();
    tookOverLockFile_ = false;
    const int code = OpenAppendLocked(path);
    if (code != IoCode::Ok) {
        lockFile_.Release();
        writeOnly_ = false;
        CloseQuietly(readFd_);
    }
    return code;
}

int TextFile::State::OpenAppendLocked(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + kLockWaitLimit;
    // On a FUSE mount the writes go where the server's file ends, even should this mount's
    // size still be an old one: another PC's record is then followed, not written over, and
    // the read-back at Close finds the record elsewhere than expected. The server takes that
    // only from the open itself.
    const bool sharedMount = LocksStayInOneMount(ParentDirectory(LinkTarget(path)));
    struct stat st;
    int fd = -1;
    bool locked = false;
    const int opened = OpenLocked(path, sharedMount ? O_RDWR | O_APPEND : O_RDWR, true, fd, st,
                                  locked, deadline, &writeOnly_);
    if (opened != IoCode::Ok) return opened;
    if (writeOnly_) {
        // The file's text is read through a handle of its own, of the same file.
        readFd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat readStat;
        if (readFd_ < 0 || ::fstat(readFd_, &readStat) != 0 || readStat.st_ino != st.st_ino ||
            readStat.st_dev != st.st_dev) {
            ::close(fd);
            return IoCode::ReadError;
        }
    }
    const int reader = writeOnly_ ? readFd_ : fd;
    if (const int taken = TakeLockFile(LinkTarget(path), deadline); taken != IoCode::Ok) {
        ::close(fd);
        return taken;
    }
    // Another PC may have appended while this one waited for the lock file, and a FUSE mount
    // may still show the size it had cached before.
    if (sharedMount) RefreshCachedSize(path);
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return IoCode::ReadError;
    }
    // The file as it is under the lock: what another program appended before is kept.
    const long long size = static_cast<long long>(st.st_size);
    long long mark = -1;
    int code = FindEndMark(ReaderOf(reader), size, mark);
    // Appending alone, nothing of the file can be cut or moved: a byte 26 would stay in front.
    if (code == IoCode::Ok && writeOnly_ && mark >= 0) code = IoCode::NoReadWriteOpen;
    if (code == IoCode::Ok && !locked) {
        // Without a lock nothing of the file may be moved, and the end may grow any moment:
        // every write goes to the real end, and behind a byte 26 it would stay hidden.
        if (mark >= 0) code = IoCode::HiddenText;
        if (code == IoCode::Ok && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_APPEND) != 0)
            code = OpenErrorCode(errno, path);
        if (code != IoCode::Ok) {
            ::close(fd);
            return code;
        }
        fd_ = fd;
        mode_ = Mode::AppendUnlocked;
        path_ = path;
        return IoCode::Ok;
    }
    AppendPlace place;
    if (code == IoCode::Ok) code = PlaceAppend(ReaderOf(reader), size, mark, place);
    if (code != IoCode::Ok) {
        ::close(fd);
        return code;
    }
    path_ = path;
    appendStart_ = place.start;
    originalSize_ = size;
    cutTail_ = std::move(place.tail);
    lineEnd_ = std::move(place.lineEnd);
    fd_ = fd;
    if (place.insert) {
        // The record goes in front of the byte 26, which stays behind it with what follows.
        mode_ = Mode::Insert;
        return IoCode::Ok;
    }
    mode_ = Mode::Append;
    serverPlaced_ = sharedMount && !place.cut;
    if ((place.cut && ::ftruncate(fd, place.start) != 0) ||
        ::lseek(fd, static_cast<off_t>(place.start), SEEK_SET) < 0) {
        // A gvfs mount opens a file for appending (and reading) but cuts no open file.
        code = errno == EOPNOTSUPP ? IoCode::NoReadWriteOpen : OpenErrorCode(errno, path);
        RollBackAppend();
        ::close(fd);
        Reset();
        return code;
    }
    return IoCode::Ok;
}

int TextFile::State::Write(std::string_view bytes) {
    if (int code = IoCode::Ok; WriteDecided(bytes, code)) return code;
    if (mode_ == Mode::AppendUnlocked && !firstWritten_) {
        firstWritten_ = true;
        if (UnlockedLineEnd(
                ReaderOf(ReadFd()), [this] { return SizeOf(fd_); }, lineEnd_) != IoCode::Ok) {
            failed_ = true;
            return IoCode::WriteError;
        }
    }
    std::string joined;
    bytes = WithLineEnd(bytes, joined);
    if (mode_ == Mode::Append) written_.append(bytes);
    if (!WriteFully(fd_, bytes.data(), bytes.size())) {
        failed_ = true;
        if (mode_ == Mode::Append) RollBackAppend();
        return IoCode::WriteError;
    }
    return IoCode::Ok;
}

void TextFile::State::RollBackAppend() {
    // A file open for appending alone cannot be cut back: what was written stays, and the save
    // is reported as not done.
    if (writeOnly_) return;
    if (serverPlaced_) {
        // Only this append's own bytes go, from wherever the server put them: what comes
        // before them may be another PC's record.
        long long size = -1;
        const std::size_t own = OwnBytesAtEnd(path_, originalSize_, written_, size);
        if (own > 0 && size >= static_cast<long long>(own) &&
            ::ftruncate(fd_, size - static_cast<long long>(own)) != 0)
            return;  // the caller's error already stands for the append
    } else {
        Restore(fd_, appendStart_, cutTail_, originalSize_);
    }
    (void)Flush(fd_);
}

void TextFile::State::DropReplacement() {
    if (!newName_.empty() && dirFd_ >= 0) ::unlinkat(dirFd_, newName_.c_str(), 0);
    newName_.clear();
}

// Appending under the lock, or without one: the flush decides, and a failure under the lock
// puts the file back. The close that follows changes nothing any more: its answer comes after
// the lock is gone, when no other program may be told otherwise.
int TextFile::State::CloseAppend() {
    int result = failed_ ? IoCode::WriteError : IoCode::Ok;
    if (!failed_ && !Flush(fd_)) {
        result = IoCode::WriteError;
        if (mode_ == Mode::Append) RollBackAppend();
    } else if (!failed_ && mode_ == Mode::Append &&
               !(serverPlaced_ ? EndsWithAppend(path_, originalSize_, written_)
                               : HoldsAtEnd(path_, appendStart_, written_))) {
        // Not put back: the bytes in the record's place may be another program's.
        result = IoCode::NotVerified;
    }
    ::close(fd_);
    Reset();
    return result;
}

// The text kept for Close written where it goes in one write: the record and the kept tail in
// front of an early byte 26, or the whole new text over the old one, which is then cut to it.
int TextFile::State::CloseBuffered() {
    const std::string text = TextToWrite();
    const long long end = appendStart_ + static_cast<long long>(text.size());
    bool ok = PwriteFully(fd_, text.data(), text.size(), static_cast<off_t>(appendStart_));
    if (ok && end < originalSize_) ok = ::ftruncate(fd_, end) == 0;
    ok = ok && Flush(fd_);
    if (!ok) RollBackAppend();
    ::close(fd_);
    Reset();
    return ok ? IoCode::Ok : IoCode::WriteError;
}

// A directory that does not let this program put the new file in the old one's place (a
// sticky directory, where only a file's owner may replace it): the new text replaces the old
// one's in place.
int TextFile::State::ReplaceInPlaceWithNewText() {
    struct stat st;
    std::string text;
    const bool read = ::fstat(fd_, &st) == 0 && ReadWhole(fd_, st.st_size, text);
    // Taken back from the owner it was given, so that the sticky directory lets it go.
    GiveTo(fd_, ::geteuid(), ::getegid());
    DropReplacement();
    ::close(fd_);
    fd_ = -1;
    CloseQuietly(dirFd_);
    const int oldFd = oldFd_;
    oldFd_ = -1;
    if (!read || ::fstat(oldFd, &st) != 0) {
        ::close(oldFd);
        Reset();
        return IoCode::WriteError;
    }
    const int code = StartInPlace(oldFd, static_cast<long long>(st.st_size));
    if (code != IoCode::Ok) return IoCode::WriteError;
    pending_ = std::move(text);
    return CloseBuffered();
}

// Puts the new file in the old one's place, once it is on the disk, while the old one is still
// held locked. Where there was no file, the new one is given the name only if still no other
// file has it; one that another program made meanwhile is replaced under its lock like any
// other.
int TextFile::State::CloseReplace() {
    bool ok = !failed_ && Flush(fd_);
    bool placed = false;
    const std::string proc = ProcName(fd_);
    if (ok && oldFd_ < 0) {
        const int linked =
            unnamed_ ? ::linkat(AT_FDCWD, proc.c_str(), dirFd_, name_.c_str(), AT_SYMLINK_FOLLOW)
                     : ::linkat(dirFd_, newName_.c_str(), dirFd_, name_.c_str(), 0);
        if (linked == 0) {
            placed = true;
        } else if (errno == EEXIST) {
            struct stat st;
            bool locked = false;
            const int code = OpenLocked(path_, O_RDWR, true, oldFd_, st, locked);
            // A link that leads nowhere is replaced by the file.
            ok = code == IoCode::Ok || code == IoCode::FileNotFound;
        } else {
            // A file system without hard links: the rename below gives the name.
            ok = !unnamed_;
        }
    }
    if (ok && !placed && unnamed_) {
        // The complete file gets a name of its own for the moment of the rename.
        ok = false;
        for (int attempt = 0; attempt < 100 && !ok; ++attempt) {
            newName_ = NewCopyName();
            ok = ::linkat(AT_FDCWD, proc.c_str(), dirFd_, newName_.c_str(), AT_SYMLINK_FOLLOW) == 0;
            if (!ok && errno != EEXIST) break;
        }
        if (!ok) newName_.clear();
        // A file system that will not name it: the old file takes the new text in place.
        if (!ok && oldFd_ >= 0) return ReplaceInPlaceWithNewText();
    }
    if (ok && !placed) {
        if (::renameat(dirFd_, newName_.c_str(), dirFd_, name_.c_str()) == 0) {
            placed = true;
            newName_.clear();
        } else if ((errno == EPERM || errno == EACCES || errno == EBUSY) && oldFd_ >= 0) {
            return ReplaceInPlaceWithNewText();
        } else {
            ok = false;
        }
    }
    if (ok && placed) {
        if (!newName_.empty()) ::unlinkat(dirFd_, newName_.c_str(), 0);
        newName_.clear();
        (void)::fsync(dirFd_);  // the directory entry made durable where it can be flushed
    } else {
        DropReplacement();
    }
    ::close(fd_);
    CloseQuietly(dirFd_);
    CloseQuietly(oldFd_);  // the lock goes last
    Reset();
    return ok && placed ? IoCode::Ok : IoCode::WriteError;
}

int TextFile::State::Close() {
    if (fd_ < 0) return IoCode::FileNotOpen;
    switch (mode_) {
        case Mode::Read: {
            int result = ::close(fd_) == 0 ? IoCode::Ok : IoCode::ReadError;
            Reset();
            return result;
        }
        case Mode::Replace:
            return CloseReplace();
        case Mode::Insert:
        case Mode::InPlace:
            return CloseBuffered();
        default:
            return CloseAppend();
    }
}

TextFile::TextFile() : state_(std::make_unique<State>()) {}
TextFile::~TextFile() = default;

// A name with a wildcard is refused before anything is opened, locked or created, with the
// code the Windows file system gives such a name.
int TextFile::OpenRead(const std::string& path) {
    return NamesWildcard(path) ? IoCode::PathNotFound : state_->OpenRead(path);
}
int TextFile::Read(char* buffer, std::size_t capacity, std::size_t& got) {
    return state_->Read(buffer, capacity, got);
}
int TextFile::Create(const std::string& path) {
    return NamesWildcard(path) ? IoCode::PathNotFound : state_->Create(path);
}
int TextFile::OpenAppend(const std::string& path) {
    return NamesWildcard(path) ? IoCode::PathNotFound : state_->OpenAppend(path);
}
int TextFile::Write(std::string_view bytes) { return state_->Write(bytes); }
int TextFile::Close() { return state_->Close(); }
bool TextFile::IsOpen() const { return state_->IsOpen(); }
bool TextFile::TookOverLockFile() const { return state_->TookOverLockFile(); }
