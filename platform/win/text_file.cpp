#include "platform/text_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <thread>

#include "platform/text_file_lock.h"
#include "platform/win/wide_text.h"

// The handle on Win32. The descriptor it keeps is the C runtime's for a Windows file handle
// (_open_osfhandle), so the same descriptor closes both. Files are opened sharing reading,
// writing and deleting with other programs: they meet at the file's lock, which they wait for,
// rather than at the open, which would fail at once.

namespace {

constexpr int kFileNotOpen = 103;
constexpr int kFileNotOpenForInput = 104;
constexpr int kFileNotOpenForOutput = 105;

constexpr long long kEndMarkWindow = 128;
constexpr char kEndMark = 26;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// The I/O result code for a call that failed with err.
int ErrorCode(DWORD err) {
    switch (err) {
        case ERROR_FILE_NOT_FOUND:
            return IoCode::FileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return IoCode::PathNotFound;
        case ERROR_TOO_MANY_OPEN_FILES:
            return IoCode::TooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_INVALID_ACCESS:
        case ERROR_NOT_SUPPORTED:
            return IoCode::AccessDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return IoCode::FileInUse;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return IoCode::WriteError;
        case ERROR_READ_FAULT:
        case ERROR_CRC:
        case ERROR_NOT_READY:
            return IoCode::ReadError;
        default:
            return 1000 + static_cast<int>(err);
    }
}

// Whether a name stands for one of Windows' devices: CON, PRN, AUX, NUL, COM1..9, LPT1..9 as
// the last part of a path, whatever extension or trailing spaces follow; the console's own
// names; or anything in the device namespace ("\\.\").
bool IsDeviceName(const std::string& path) {
    if (path.rfind("\\\\.\\", 0) == 0 || path.rfind("//./", 0) == 0) return true;
    if (path.rfind("\\\\?\\GLOBALROOT", 0) == 0) return true;
    const std::string::size_type slash = path.find_last_of("\\/:");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    base = base.substr(0, base.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" ||
        base == "CONOUT$")
        return true;
    return base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

bool SeekTo(HANDLE h, long long offset) {
    LARGE_INTEGER at;
    at.QuadPart = offset;
    return ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) != 0;
}

bool CutAt(HANDLE h, long long offset) { return SeekTo(h, offset) && ::SetEndOfFile(h) != 0; }

bool WriteHandleFully(HANDLE h, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(h, data + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

bool ReadAt(HANDLE h, char* data, std::size_t size, long long offset) {
    if (!SeekTo(h, offset)) return false;
    std::size_t done = 0;
    while (done < size) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(h, data + done, chunk, &got, nullptr) || got == 0) return false;
        done += got;
    }
    return true;
}

bool WriteAt(HANDLE h, const char* data, std::size_t size, long long offset) {
    return SeekTo(h, offset) && WriteHandleFully(h, data, size);
}

long long SizeOf(HANDLE h) {
    LARGE_INTEGER size;
    return ::GetFileSizeEx(h, &size) ? size.QuadPart : -1;
}

void Restore(HANDLE h, long long appendStart, const std::string& cutTail, long long originalSize) {
    if (!CutAt(h, appendStart)) return;
    if (!cutTail.empty()) WriteAt(h, cutTail.data(), cutTail.size(), appendStart);
    (void)CutAt(h, originalSize);
}

// Gives the lock back before the handle goes: Windows frees the locks of a closed handle only
// when it comes to it, and until then another program would still find the file locked.
bool CloseDescriptor(int& fd) {
    if (fd < 0) return true;
    OVERLAPPED whole{};
    ::UnlockFileEx(HandleOf(fd), 0, MAXDWORD, MAXDWORD, &whole);
    const bool closed = ::_close(fd) == 0;
    fd = -1;
    return closed;
}

bool SameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    return ::GetFileInformationByHandle(a, &ia) && ::GetFileInformationByHandle(b, &ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

// Whether the name still names the file open as h (another program may have put a new file in
// its place while this one waited for the lock).
bool StillNamed(const std::wstring& path, HANDLE h) {
    HANDLE named = ::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    const bool same = SameFile(named, h);
    ::CloseHandle(named);
    return same;
}

// Opens an existing regular file and takes its lock; the file another program holds open
// without sharing it is waited for like a lock. Devices and directories are refused.
int OpenLocked(const std::string& path, DWORD access, bool exclusive, int& fdOut) {
    if (IsDeviceName(path)) return IoCode::AccessDenied;
    const std::wstring wide = Wide(path);
    // A read-only file takes no writing (Windows refuses it too, but not every file system
    // under it does).
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if ((access & GENERIC_WRITE) && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY))
        return IoCode::AccessDenied;
    const auto deadline = std::chrono::steady_clock::now() + kLockWaitLimit;
    std::chrono::milliseconds pause{1};
    for (;;) {
        HANDLE h = ::CreateFileW(wide.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD err = ::GetLastError();
            if (err != ERROR_SHARING_VIOLATION || std::chrono::steady_clock::now() >= deadline)
                return ErrorCode(err);
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds{20});
            continue;
        }
        BY_HANDLE_FILE_INFORMATION info;
        if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ::CloseHandle(h);
            return IoCode::AccessDenied;
        }
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h),
                                         _O_BINARY | (access == GENERIC_READ ? _O_RDONLY : 0));
        if (fd < 0) {
            ::CloseHandle(h);
            return IoCode::TooManyOpenFiles;
        }
        const int code = LockWholeFile(fd, exclusive, deadline);
        if (code != IoCode::Ok) {
            int closing = fd;
            ::_close(closing);
            return code;
        }
        if (StillNamed(wide, h)) {
            fdOut = fd;
            return IoCode::Ok;
        }
        int closing = fd;
        CloseDescriptor(closing);
        if (std::chrono::steady_clock::now() >= deadline) return IoCode::FileInUse;
    }
}

std::string ParentDirectory(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("\\/");
    if (slash != std::string::npos) return path.substr(0, slash + 1);
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    return {};
}

// A new file beside path, named so that no other program's or handle's new file has its name.
int CreateBeside(const std::string& path, std::string& newPath, HANDLE& h) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        newPath = ParentDirectory(path) + ".vadov-" + std::to_string(::GetCurrentProcessId()) +
                  "-" + std::to_string(counter++) + ".tmp";
        h = ::CreateFileW(Wide(newPath).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                          FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return IoCode::Ok;
        if (::GetLastError() != ERROR_FILE_EXISTS) return ErrorCode(::GetLastError());
    }
    return IoCode::AccessDenied;
}

bool DirectoryRefuses(int code) {
    return code == IoCode::AccessDenied || code == IoCode::WriteError;
}

// Copies the new file's text over the old file's, under the old file's lock; a failure puts the
// old text back.
bool CopyInPlace(const std::string& newPath, HANDLE old) {
    HANDLE from = ::CreateFileW(Wide(newPath).c_str(), GENERIC_READ, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (from == INVALID_HANDLE_VALUE) return false;
    const long long size = SizeOf(from);
    std::string text(static_cast<std::size_t>(std::max(0LL, size)), '\0');
    const bool read = size >= 0 && (size == 0 || ReadAt(from, text.data(), text.size(), 0));
    ::CloseHandle(from);
    const long long oldSize = SizeOf(old);
    std::string before(static_cast<std::size_t>(std::max(0LL, oldSize)), '\0');
    if (!read || oldSize < 0 || (oldSize > 0 && !ReadAt(old, before.data(), before.size(), 0)))
        return false;
    if (CutAt(old, 0) && WriteAt(old, text.data(), text.size(), 0) && ::FlushFileBuffers(old))
        return true;
    Restore(old, 0, before, oldSize);
    return false;
}

// Puts the new file in the old one's place; ReplaceFileW keeps the old file's attributes, its
// access control list and its creation time. Where Windows will not replace the file because
// another program has it open without letting it be deleted (a viewer, an editor), the new text
// is copied over the old under the old file's lock instead.
bool ReplaceWith(const std::string& path, const std::string& newPath, int oldFd) {
    const std::wstring target = Wide(path);
    const std::wstring replacement = Wide(newPath);
    // The old file goes under a name of this handle's own (rather than one that ReplaceFileW
    // would make up and might leave behind), and is deleted from there.
    const std::wstring backup = Wide(newPath + ".old");
    const DWORD flags = REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS;
    if (::ReplaceFileW(target.c_str(), replacement.c_str(), backup.c_str(), flags, nullptr,
                       nullptr)) {
        ::DeleteFileW(backup.c_str());
        return true;
    }
    const DWORD err = ::GetLastError();
    // The old file went to the backup name and the new one could not follow: it comes back.
    if (err == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) ::MoveFileExW(backup.c_str(), target.c_str(), 0);
    if (oldFd < 0 || (err != ERROR_UNABLE_TO_REMOVE_REPLACED && err != ERROR_SHARING_VIOLATION &&
                      err != ERROR_ACCESS_DENIED && err != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2))
        return false;
    return CopyInPlace(newPath, HandleOf(oldFd));
}

}  // namespace

bool WriteFully(int fd, const char* data, std::size_t size) {
    HANDLE h = HandleOf(fd);
    return h != INVALID_HANDLE_VALUE && WriteHandleFully(h, data, size);
}

TTextFile::~TTextFile() {
    if (fd_ < 0) return;
    if (mode_ == Mode::Append && !failed_) RollBackAppend();
    if (mode_ == Mode::Replace) {
        CloseDescriptor(fd_);
        DropReplacement();
    }
    CloseDescriptor(fd_);
    CloseDescriptor(oldFd_);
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
    int fd = -1;
    const int code = OpenLocked(path, GENERIC_READ, false, fd);
    if (code != IoCode::Ok) return code;
    fd_ = fd;
    mode_ = Mode::Read;
    return IoCode::Ok;
}

int TTextFile::Read(char* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return kFileNotOpen;
    if (mode_ != Mode::Read) return kFileNotOpenForInput;
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30));
    if (!::ReadFile(HandleOf(fd_), buffer, chunk, &n, nullptr)) return IoCode::ReadError;
    got = n;
    return IoCode::Ok;
}

int TTextFile::Create(const std::string& path) {
    if (fd_ >= 0) Close();
    int oldFd = -1;
    long long oldSize = 0;
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES || IsDeviceName(path) ||
        (::GetLastError() != ERROR_FILE_NOT_FOUND && ::GetLastError() != ERROR_PATH_NOT_FOUND)) {
        // The file that is there is replaced only under its lock.
        const int code = OpenLocked(path, GENERIC_READ | GENERIC_WRITE, true, oldFd);
        if (code != IoCode::Ok) return code;
        oldSize = SizeOf(HandleOf(oldFd));
    }
    std::string newPath;
    HANDLE h = INVALID_HANDLE_VALUE;
    const int made = CreateBeside(path, newPath, h);
    if (made != IoCode::Ok) {
        if (oldFd >= 0 && DirectoryRefuses(made)) {
            fd_ = oldFd;
            path_ = path;
            return RewriteInPlace(oldFd, oldSize);
        }
        CloseDescriptor(oldFd);
        return made;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(h);
        ::DeleteFileW(Wide(newPath).c_str());
        CloseDescriptor(oldFd);
        return IoCode::TooManyOpenFiles;
    }
    fd_ = fd;
    oldFd_ = oldFd;
    mode_ = Mode::Replace;
    path_ = path;
    newPath_ = newPath;
    return IoCode::Ok;
}

int TTextFile::RewriteInPlace(int fd, long long size) {
    std::string old(static_cast<std::size_t>(size), '\0');
    HANDLE h = HandleOf(fd);
    int code = IoCode::Ok;
    if (size > 0 && !ReadAt(h, old.data(), old.size(), 0)) {
        code = IoCode::ReadError;
    } else if (!CutAt(h, 0)) {
        code = ErrorCode(::GetLastError());
        Restore(h, 0, old, size);
    }
    if (code != IoCode::Ok) {
        CloseDescriptor(fd);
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
    int fd = -1;
    const int opened = OpenLocked(path, GENERIC_READ | GENERIC_WRITE, true, fd);
    if (opened != IoCode::Ok) return opened;
    HANDLE h = HandleOf(fd);
    // The file as it is under the lock: what another program appended before is kept.
    const long long size = SizeOf(h);
    long long appendStart = size;
    std::string cutTail;
    std::string lineEnd;
    if (size < 0) {
        CloseDescriptor(fd);
        return IoCode::ReadError;
    }
    if (size > 0) {
        const long long window = std::min(size, kEndMarkWindow);
        std::string tail(static_cast<std::size_t>(window), '\0');
        if (!ReadAt(h, tail.data(), tail.size(), size - window)) {
            CloseDescriptor(fd);
            return IoCode::ReadError;
        }
        const std::string::size_type mark = tail.find(kEndMark);
        if (mark != std::string::npos) {
            appendStart = size - window + static_cast<long long>(mark);
            cutTail = tail.substr(mark);
        }
        if (appendStart > 0) {
            const std::string before =
                tail.substr(0, static_cast<std::size_t>(appendStart - (size - window)));
            std::string last = before.size() >= 2 ? before.substr(before.size() - 2) : before;
            if (last.size() < 2 && appendStart >= 2) {
                last.assign(2, '\0');
                if (!ReadAt(h, last.data(), 2, appendStart - 2)) {
                    CloseDescriptor(fd);
                    return IoCode::ReadError;
                }
            }
            if (!last.empty() && last.back() == '\r') {
                lineEnd = "\n";
            } else if (last != "\r\n") {
                lineEnd = "\r\n";
            }
        }
        if (appendStart < size && !CutAt(h, appendStart)) {
            const int code = ErrorCode(::GetLastError());
            CloseDescriptor(fd);
            return code;
        }
        if (!SeekTo(h, appendStart)) {
            const int code = ErrorCode(::GetLastError());
            Restore(h, appendStart, cutTail, size);
            CloseDescriptor(fd);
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
    HANDLE h = HandleOf(fd_);
    bool written = true;
    if (!lineEnd_.empty()) {
        written = WriteHandleFully(h, lineEnd_.data(), lineEnd_.size());
        lineEnd_.clear();
    }
    if (!written || !WriteHandleFully(h, bytes.data(), bytes.size())) {
        failed_ = true;
        if (mode_ == Mode::Append) RollBackAppend();
        return IoCode::WriteError;
    }
    return IoCode::Ok;
}

void TTextFile::RollBackAppend() { Restore(HandleOf(fd_), appendStart_, cutTail_, originalSize_); }

void TTextFile::DropReplacement() {
    if (!newPath_.empty()) ::DeleteFileW(Wide(newPath_).c_str());
    newPath_.clear();
}

// Puts the new file in the old one's place once it is on the disk. Where there was no file, the
// new one takes the name only if still no other file has it; one that another program made
// meanwhile is replaced under its lock like any other.
int TTextFile::CloseReplace() {
    bool ok = !failed_ && ::FlushFileBuffers(HandleOf(fd_)) != 0;
    ok = ::_close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok && oldFd_ < 0) {
        if (::MoveFileExW(Wide(newPath_).c_str(), Wide(path_).c_str(), MOVEFILE_WRITE_THROUGH)) {
            newPath_.clear();
        } else if (::GetLastError() == ERROR_ALREADY_EXISTS ||
                   ::GetLastError() == ERROR_FILE_EXISTS) {
            ok = OpenLocked(path_, GENERIC_READ | GENERIC_WRITE, true, oldFd_) == IoCode::Ok;
        } else {
            ok = false;
        }
    }
    if (ok && !newPath_.empty()) ok = ReplaceWith(path_, newPath_, oldFd_);
    // What is left of the new file (all of it, when its text went in place or nowhere).
    DropReplacement();
    CloseDescriptor(oldFd_);
    Reset();
    return ok ? IoCode::Ok : IoCode::WriteError;
}

int TTextFile::Close() {
    if (fd_ < 0) return kFileNotOpen;
    if (mode_ == Mode::Read) {
        const int result = CloseDescriptor(fd_) ? IoCode::Ok : IoCode::ReadError;
        Reset();
        return result;
    }
    if (mode_ == Mode::Replace) return CloseReplace();

    int result = failed_ ? IoCode::WriteError : IoCode::Ok;
    if (!failed_ && !::FlushFileBuffers(HandleOf(fd_))) {
        result = IoCode::WriteError;
        RollBackAppend();
    }
    if (!CloseDescriptor(fd_)) result = IoCode::WriteError;
    Reset();
    return result;
}
