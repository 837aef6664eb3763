#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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
            return IoCode::AccessDenied;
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

// Writes all of bytes at the file position.
bool WriteFully(int fd, const char* data, std::size_t size) {
    return Fully(size, [&](std::size_t done) { return ::write(fd, data + done, size - done); });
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
    (void)::ftruncate(fd, originalSize);
}

// Flushes a file to its device. Devices that cannot be flushed (a terminal, /dev/full) count as
// flushed: their writes already went through.
bool Flush(int fd) {
    if (::fsync(fd) == 0) return true;
    return errno == EINVAL || errno == EROFS;
}

}  // namespace

TTextFile::~TTextFile() {
    if (fd_ < 0) return;
    if (mode_ == Mode::Append && !failed_) RollBackAppend();
    ::close(fd_);
}

void TTextFile::Reset() {
    fd_ = -1;
    mode_ = Mode::Closed;
    failed_ = false;
    regular_ = false;
    path_.clear();
    appendStart_ = originalSize_ = 0;
    cutTail_.clear();
}

int TTextFile::OpenRead(const std::string& path) {
    if (fd_ >= 0) Close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return OpenErrorCode(errno, path);
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return IoCode::AccessDenied;
    }
    fd_ = fd;
    mode_ = Mode::Read;
    regular_ = S_ISREG(st.st_mode);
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
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return OpenErrorCode(errno, path);
    struct stat st;
    regular_ = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    fd_ = fd;
    mode_ = Mode::Write;
    path_ = path;
    return IoCode::Ok;
}

int TTextFile::OpenAppend(const std::string& path) {
    if (fd_ >= 0) Close();
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return OpenErrorCode(errno, path);
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return IoCode::AccessDenied;
    }
    regular_ = S_ISREG(st.st_mode);
    long long size = regular_ ? static_cast<long long>(st.st_size) : 0;
    long long appendStart = size;
    std::string cutTail;
    if (regular_ && size > 0) {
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
            if (::ftruncate(fd, appendStart) != 0) {
                int code = OpenErrorCode(errno, path);
                ::close(fd);
                return code;
            }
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
    return IoCode::Ok;
}

int TTextFile::Write(std::string_view bytes) {
    if (fd_ < 0) return kFileNotOpen;
    if (mode_ == Mode::Read) return kFileNotOpenForOutput;
    if (failed_) return IoCode::WriteError;
    if (!WriteFully(fd_, bytes.data(), bytes.size())) {
        failed_ = true;
        if (mode_ == Mode::Append) RollBackAppend();
        return IoCode::WriteError;
    }
    return IoCode::Ok;
}

void TTextFile::RollBackAppend() {
    if (regular_) Restore(fd_, appendStart_, cutTail_, originalSize_);
}

int TTextFile::Close() {
    if (fd_ < 0) return kFileNotOpen;
    if (mode_ == Mode::Read) {
        int result = ::close(fd_) == 0 ? IoCode::Ok : IoCode::ReadError;
        Reset();
        return result;
    }

    int result = failed_ ? IoCode::WriteError : IoCode::Ok;
    bool restored = failed_;
    if (!failed_ && !Flush(fd_)) {
        result = IoCode::WriteError;
        if (mode_ == Mode::Append) {
            RollBackAppend();
            restored = true;
        }
    }
    if (::close(fd_) != 0 && errno != EINTR) {
        result = IoCode::WriteError;
        if (mode_ == Mode::Append && !restored && regular_) {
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
