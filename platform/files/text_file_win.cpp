#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <string_view>
#include <thread>

#include "platform/files/text_file.h"
#include "platform/files/text_file_lock.h"
#include "platform/files/text_file_scan.h"
#include "platform/files/text_file_state.h"
#include "platform/files/wide_text_win.h"
#include "platform/files/wildcard_name.h"

// The handle on Win32. The descriptor it keeps is the C runtime's for a Windows file handle
// (_open_osfhandle), so the same descriptor closes both. Files are opened sharing reading,
// writing and deleting with other programs: they meet at the file's lock, which they wait for,
// rather than at the open, which would fail at once. Windows' locks are mandatory, so a handle
// reads and writes a file only through the handle that holds its lock.

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The names of the new files that replace results files, and of the old files on their way
// out: a dot, "vadov-", the process and a count, ".tmp" (and ".old" for an old file).
constexpr std::string_view kCopyPrefix = ".vadov-";
// A copy that has not changed for this long, and that no program holds open, was left by a
// program that died.
constexpr long long kStaleAfter100ns = 60LL * 10'000'000LL;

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

// Repeats one ReadFile or WriteFile call, at most 1 GiB each, until all of size bytes are done;
// call(done, chunk, moved) moves up to chunk bytes from done on. False on failure or when a
// call moves nothing.
template <typename Call>
bool HandleFully(std::size_t size, Call call) {
    std::size_t done = 0;
    while (done < size) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD moved = 0;
        if (!call(done, chunk, moved) || moved == 0) return false;
        done += moved;
    }
    return true;
}

bool WriteHandleFully(HANDLE h, const char* data, std::size_t size) {
    return HandleFully(size, [&](std::size_t done, DWORD chunk, DWORD& moved) {
        return ::WriteFile(h, data + done, chunk, &moved, nullptr) != 0;
    });
}

bool ReadAtOffset(HANDLE h, char* data, std::size_t size, long long offset) {
    return SeekTo(h, offset) && HandleFully(size, [&](std::size_t done, DWORD chunk, DWORD& moved) {
               return ::ReadFile(h, data + done, chunk, &moved, nullptr) != 0;
           });
}

bool WriteAt(HANDLE h, const char* data, std::size_t size, long long offset) {
    return SeekTo(h, offset) && WriteHandleFully(h, data, size);
}

// One write at the real end of the file, wherever other programs' writes have put it: Windows
// appends a write whose offset is all ones.
bool WriteAtEnd(HANDLE h, std::string_view bytes) {
    if (bytes.size() > (1u << 30)) return false;
    OVERLAPPED end{};
    end.Offset = end.OffsetHigh = MAXDWORD;
    DWORD written = 0;
    return ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &end) &&
           written == bytes.size();
}

long long SizeOf(HANDLE h) {
    LARGE_INTEGER size;
    return ::GetFileSizeEx(h, &size) ? size.QuadPart : -1;
}

bool ReadWhole(HANDLE h, std::string& text) {
    const long long size = SizeOf(h);
    if (size < 0) return false;
    text.assign(static_cast<std::size_t>(size), '\0');
    return size == 0 || ReadAtOffset(h, text.data(), text.size(), 0);
}

// Reading the bytes of an open file where the scans of its text ask for them.
ReadAt ReaderOf(HANDLE h) {
    return [h](char* data, std::size_t size, long long offset) {
        return ReadAtOffset(h, data, size, offset);
    };
}

// Puts the bytes from start on back as they were: cutTail from start, and the file's old size.
void Restore(HANDLE h, long long start, const std::string& cutTail, long long originalSize) {
    if (!CutAt(h, start)) return;
    if (!cutTail.empty()) WriteAt(h, cutTail.data(), cutTail.size(), start);
    (void)CutAt(h, originalSize);
    (void)::FlushFileBuffers(h);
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
// without sharing it is waited for like a lock. Devices and directories are refused. locked
// tells whether the file system keeps the lock.
int OpenLocked(const std::string& path, DWORD access, bool exclusive, int& fdOut, bool& locked) {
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
        int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h),
                                   _O_BINARY | (access == GENERIC_READ ? _O_RDONLY : 0));
        if (fd < 0) {
            ::CloseHandle(h);
            return IoCode::TooManyOpenFiles;
        }
        const LockOutcome lock = LockWholeFile(fd, exclusive, deadline);
        if (lock == LockOutcome::InUse) {
            ::_close(fd);
            return IoCode::FileInUse;
        }
        if (StillNamed(wide, h)) {
            fdOut = fd;
            locked = lock == LockOutcome::Held;
            return IoCode::Ok;
        }
        CloseDescriptor(fd);
        if (std::chrono::steady_clock::now() >= deadline) return IoCode::FileInUse;
    }
}

std::string ParentDirectory(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("\\/");
    if (slash != std::string::npos) return path.substr(0, slash + 1);
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    return {};
}

bool IsCopyName(const std::wstring& name) {
    const std::wstring prefix(kCopyPrefix.begin(), kCopyPrefix.end());
    const auto endsWith = [&](const wchar_t* end) {
        const std::wstring tail(end);
        return name.size() >= tail.size() &&
               name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    return name.rfind(prefix, 0) == 0 && (endsWith(L".tmp") || endsWith(L".tmp.old"));
}

// Removes from a directory the copies that programs which died while replacing a file left
// there: files of the copies' names that have not changed for a minute and that no program
// has open (a program's own copy is open, without sharing writes, while it lives).
void RemoveStaleCopies(const std::string& directory) {
    const std::wstring dir = Wide(directory);
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((dir + Wide(std::string(kCopyPrefix)) + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    FILETIME nowTime;
    ::GetSystemTimeAsFileTime(&nowTime);
    const auto ticks = [](const FILETIME& t) {
        return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                      t.dwLowDateTime);
    };
    do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
            !IsCopyName(name) || ticks(nowTime) - ticks(found.ftLastWriteTime) < kStaleAfter100ns)
            continue;
        // Opened without sharing: refused while any program has it open.
        HANDLE stale =
            ::CreateFileW((dir + name).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (stale != INVALID_HANDLE_VALUE) ::CloseHandle(stale);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

// Marks the file open as h to go when its last handle closes, or takes the mark back.
bool MarkForDeletion(HANDLE h, bool deleteIt) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleteIt ? TRUE : FALSE;
    return ::SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition) !=
           0;
}

// A new file beside path, named so that no other program's or handle's new file has its name.
// Until it is complete it is marked for deletion, so that nothing of it stays behind a program
// that dies; other programs cannot open it meanwhile.
int CreateBeside(const std::string& path, std::string& newPath, HANDLE& h, bool& marked) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        newPath = ParentDirectory(path) + std::string(kCopyPrefix) +
                  std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++) +
                  ".tmp";
        h = ::CreateFileW(Wide(newPath).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                          FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            marked = MarkForDeletion(h, true);
            return IoCode::Ok;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) return ErrorCode(::GetLastError());
    }
    return IoCode::AccessDenied;
}

bool DirectoryRefuses(int code) {
    return code == IoCode::AccessDenied || code == IoCode::WriteError;
}

// Whether Windows refused to put the new file in the old one's place for a reason that the old
// file's own handle does not have: another program has it open without letting it be deleted
// (a viewer, an editor), or the directory takes no renames.
bool ReplacementRefused(DWORD err) {
    return err == ERROR_UNABLE_TO_REMOVE_REPLACED || err == ERROR_SHARING_VIOLATION ||
           err == ERROR_ACCESS_DENIED || err == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
           err == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 || err == ERROR_NOT_SUPPORTED ||
           err == ERROR_INVALID_FUNCTION;
}
}  // namespace

bool WriteFully(int fd, const char* data, std::size_t size) {
    HANDLE h = HandleOf(fd);
    return h != INVALID_HANDLE_VALUE && WriteHandleFully(h, data, size);
}

// The state of an open handle: the file, how it is open, what a failure must put back, and the
// new file of a replacement.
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

    int StartInPlace(int fd);
    int CloseAppend();
    int CloseBuffered();
    int CloseReplace();
    bool PutInPlace(DWORD& err);
    int ReplaceInPlaceWithNewText();
    void RollBackAppend();
    void DropReplacement();
    void Reset();

  private:
    std::string newPath_;     // the new file of a replacement
    bool newMarked_ = false;  // the new file goes when its handle closes
};

TextFile::State::~State() {
    if (fd_ < 0) return;
    if ((mode_ == Mode::Append) && !failed_) RollBackAppend();
    CloseDescriptor(fd_);
    if (mode_ == Mode::Replace) DropReplacement();
    CloseDescriptor(oldFd_);
}

void TextFile::State::Reset() {
    ResetOpen();
    newPath_.clear();
    newMarked_ = false;
}

int TextFile::State::OpenRead(const std::string& path) {
    if (fd_ >= 0) Close();
    int fd = -1;
    bool locked = false;
    const int code = OpenLocked(path, GENERIC_READ, false, fd, locked);
    if (code != IoCode::Ok) return code;
    fd_ = fd;
    mode_ = Mode::Read;
    return IoCode::Ok;
}

int TextFile::State::Read(char* buffer, std::size_t capacity, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return IoCode::FileNotOpen;
    if (mode_ != Mode::Read) return IoCode::FileNotOpenForInput;
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30));
    if (!::ReadFile(HandleOf(fd_), buffer, chunk, &n, nullptr)) return IoCode::ReadError;
    got = n;
    return IoCode::Ok;
}

int TextFile::State::Create(const std::string& path) {
    if (fd_ >= 0) Close();
    int oldFd = -1;
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES || IsDeviceName(path) ||
        (::GetLastError() != ERROR_FILE_NOT_FOUND && ::GetLastError() != ERROR_PATH_NOT_FOUND)) {
        // The file that is there is replaced only under its lock.
        bool locked = false;
        const int code = OpenLocked(path, GENERIC_READ | GENERIC_WRITE, true, oldFd, locked);
        if (code != IoCode::Ok) return code;
    }
    path_ = path;
    // Another name of the same file would keep the old text: the text changes in place.
    BY_HANDLE_FILE_INFORMATION info;
    if (oldFd >= 0 && ::GetFileInformationByHandle(HandleOf(oldFd), &info) &&
        info.nNumberOfLinks > 1)
        return StartInPlace(oldFd);

    RemoveStaleCopies(ParentDirectory(path));
    std::string newPath;
    HANDLE h = INVALID_HANDLE_VALUE;
    bool marked = false;
    const int made = CreateBeside(path, newPath, h, marked);
    if (made != IoCode::Ok) {
        // Beside a file that is there, a path that cannot be found is the copy's longer name.
        if (oldFd >= 0 && (DirectoryRefuses(made) || made == IoCode::PathNotFound))
            return StartInPlace(oldFd);
        CloseDescriptor(oldFd);
        path_.clear();
        return made;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
    if (fd < 0) {
        if (!marked) MarkForDeletion(h, true);
        ::CloseHandle(h);
        CloseDescriptor(oldFd);
        path_.clear();
        return IoCode::TooManyOpenFiles;
    }
    fd_ = fd;
    oldFd_ = oldFd;
    mode_ = Mode::Replace;
    newPath_ = newPath;
    newMarked_ = marked;
    return IoCode::Ok;
}

// Replaces the text of a locked file in place on Close, keeping its old text so that a failure
// can put it back.
int TextFile::State::StartInPlace(int fd) {
    std::string old;
    if (!ReadWhole(HandleOf(fd), old)) {
        CloseDescriptor(fd);
        Reset();
        return IoCode::ReadError;
    }
    fd_ = fd;
    mode_ = Mode::InPlace;
    appendStart_ = 0;
    originalSize_ = static_cast<long long>(old.size());
    cutTail_ = std::move(old);
    return IoCode::Ok;
}

int TextFile::State::OpenAppend(const std::string& path) {
    if (fd_ >= 0) Close();
    int fd = -1;
    bool locked = false;
    const int opened = OpenLocked(path, GENERIC_READ | GENERIC_WRITE, true, fd, locked);
    if (opened != IoCode::Ok) return opened;
    const HANDLE h = HandleOf(fd);
    // The file as it is under the lock: what another program appended before is kept.
    const long long size = SizeOf(h);
    long long mark = -1;
    int code = size < 0 ? IoCode::ReadError : FindEndMark(ReaderOf(h), size, mark);
    if (code == IoCode::Ok && !locked) {
        // Without a lock nothing of the file may be moved, and the end may grow any moment:
        // every write goes to the real end, and behind a byte 26 it would stay hidden.
        if (mark >= 0) {
            CloseDescriptor(fd);
            return IoCode::HiddenText;
        }
        fd_ = fd;
        mode_ = Mode::AppendUnlocked;
        path_ = path;
        return IoCode::Ok;
    }
    AppendPlace place;
    if (code == IoCode::Ok) code = PlaceAppend(ReaderOf(h), size, mark, place);
    if (code != IoCode::Ok) {
        CloseDescriptor(fd);
        return code;
    }
    fd_ = fd;
    path_ = path;
    appendStart_ = place.start;
    originalSize_ = size;
    cutTail_ = std::move(place.tail);
    lineEnd_ = std::move(place.lineEnd);
    if (place.insert) {
        // The record goes in front of the byte 26, which stays behind it with what follows.
        mode_ = Mode::Insert;
        return IoCode::Ok;
    }
    mode_ = Mode::Append;
    if ((place.cut && !CutAt(h, place.start)) || !SeekTo(h, place.start)) {
        code = ErrorCode(::GetLastError());
        RollBackAppend();
        CloseDescriptor(fd_);
        Reset();
        return code;
    }
    return IoCode::Ok;
}

int TextFile::State::Write(std::string_view bytes) {
    if (int code = IoCode::Ok; WriteDecided(bytes, code)) return code;
    const HANDLE h = HandleOf(fd_);
    if (mode_ == Mode::AppendUnlocked && !firstWritten_) {
        firstWritten_ = true;
        if (UnlockedLineEnd(
                ReaderOf(h), [h] { return SizeOf(h); }, lineEnd_) != IoCode::Ok) {
            failed_ = true;
            return IoCode::WriteError;
        }
    }
    std::string joined;
    bytes = WithLineEnd(bytes, joined);
    const bool written = mode_ == Mode::AppendUnlocked
                             ? WriteAtEnd(h, bytes)
                             : WriteHandleFully(h, bytes.data(), bytes.size());
    if (!written) {
        failed_ = true;
        if (mode_ == Mode::Append) RollBackAppend();
        return IoCode::WriteError;
    }
    return IoCode::Ok;
}

void TextFile::State::RollBackAppend() {
    Restore(HandleOf(fd_), appendStart_, cutTail_, originalSize_);
}

// Removes the new file of a replacement: the mark for deletion goes with its handle; a file
// without the mark goes by its name.
void TextFile::State::DropReplacement() {
    if (!newPath_.empty() && !newMarked_) ::DeleteFileW(Wide(newPath_).c_str());
    newPath_.clear();
    newMarked_ = false;
}

// Appending under the lock, or without one: the flush decides, and a failure under the lock
// puts the file back. The lock is let go after that, and the close that follows changes
// nothing any more.
int TextFile::State::CloseAppend() {
    int result = failed_ ? IoCode::WriteError : IoCode::Ok;
    if (!failed_ && !::FlushFileBuffers(HandleOf(fd_))) {
        result = IoCode::WriteError;
        if (mode_ == Mode::Append) RollBackAppend();
    }
    CloseDescriptor(fd_);
    Reset();
    return result;
}

// The text kept for Close written where it goes in one write: the record and the kept tail in
// front of an early byte 26, or the whole new text over the old one, which is then cut to it.
int TextFile::State::CloseBuffered() {
    const HANDLE h = HandleOf(fd_);
    const std::string text = TextToWrite();
    const long long end = appendStart_ + static_cast<long long>(text.size());
    bool ok = !failed_ && WriteAt(h, text.data(), text.size(), appendStart_);
    if (ok && end < originalSize_) ok = CutAt(h, end);
    ok = ok && ::FlushFileBuffers(h);
    if (!ok) RollBackAppend();
    CloseDescriptor(fd_);
    Reset();
    return ok ? IoCode::Ok : IoCode::WriteError;
}

// Windows would not put the new file in the old one's place: the new text replaces the old
// one's in place, under the old file's lock, and the new file goes.
int TextFile::State::ReplaceInPlaceWithNewText() {
    std::string text;
    const bool read = ReadWhole(HandleOf(fd_), text);
    CloseDescriptor(fd_);
    DropReplacement();
    int oldFd = oldFd_;
    oldFd_ = -1;
    if (!read) {
        CloseDescriptor(oldFd);
        Reset();
        return IoCode::WriteError;
    }
    if (StartInPlace(oldFd) != IoCode::Ok) return IoCode::WriteError;
    pending_ = std::move(text);
    return CloseBuffered();
}

// Puts the complete new file in the old one's place. ReplaceFileW keeps the old file's
// attributes, its access control list and its creation time; the old file goes under a name
// of this handle's own (rather than one that ReplaceFileW would make up) and is deleted from
// there. Where there was no file, the new one takes the name only if still no other file has
// it; one that another program made meanwhile is replaced under its lock like any other.
bool TextFile::State::PutInPlace(DWORD& err) {
    const std::wstring target = Wide(path_);
    const std::wstring replacement = Wide(newPath_);
    err = 0;
    if (oldFd_ < 0) {
        if (::MoveFileExW(replacement.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
        err = ::GetLastError();
        if (err != ERROR_ALREADY_EXISTS && err != ERROR_FILE_EXISTS) return false;
        bool locked = false;
        if (OpenLocked(path_, GENERIC_READ | GENERIC_WRITE, true, oldFd_, locked) != IoCode::Ok) {
            err = 0;
            return false;
        }
    }
    const std::wstring backup = replacement + L".old";
    const DWORD flags = REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS;
    if (::ReplaceFileW(target.c_str(), replacement.c_str(), backup.c_str(), flags, nullptr,
                       nullptr)) {
        ::DeleteFileW(backup.c_str());
        return true;
    }
    err = ::GetLastError();
    // The old file went to the backup name and the new one could not follow: it comes back.
    if (err == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) ::MoveFileExW(backup.c_str(), target.c_str(), 0);
    return false;
}

// Puts the new file in the old one's place once it is on the disk, while the old one is still
// held locked: the answer is decided before the lock goes.
int TextFile::State::CloseReplace() {
    const HANDLE h = HandleOf(fd_);
    bool ok = !failed_ && ::FlushFileBuffers(h) != 0;
    // From here the new file is complete: it keeps its name until it takes the old one's.
    if (ok && newMarked_) ok = MarkForDeletion(h, false);
    if (!ok) {
        CloseDescriptor(fd_);
        DropReplacement();
        CloseDescriptor(oldFd_);
        Reset();
        return IoCode::WriteError;
    }
    newMarked_ = false;
    // Windows replaces a file only once no handle of the new one is left without sharing
    // deletion; the text is read back from a new handle should it have to go in place.
    ok = ::_close(fd_) == 0;
    fd_ = -1;
    DWORD err = 0;
    const bool placed = ok && PutInPlace(err);
    if (!placed && ok && oldFd_ >= 0 && ReplacementRefused(err)) {
        const HANDLE reopened =
            ::CreateFileW(Wide(newPath_).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (reopened != INVALID_HANDLE_VALUE) {
            const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(reopened), _O_BINARY);
            if (fd >= 0) {
                fd_ = fd;
                return ReplaceInPlaceWithNewText();
            }
            ::CloseHandle(reopened);
        }
    }
    if (placed) {
        newPath_.clear();
    } else {
        DropReplacement();
    }
    CloseDescriptor(oldFd_);  // the lock goes last
    Reset();
    return placed ? IoCode::Ok : IoCode::WriteError;
}

int TextFile::State::Close() {
    if (fd_ < 0) return IoCode::FileNotOpen;
    switch (mode_) {
        case Mode::Read: {
            const int result = CloseDescriptor(fd_) ? IoCode::Ok : IoCode::ReadError;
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
// Windows' byte-range locks are kept by the file server for every client of a share, so no
// lock file is needed, and none is ever taken over.
bool TextFile::TookOverLockFile() const { return false; }
