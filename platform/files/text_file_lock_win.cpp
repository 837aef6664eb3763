#include <io.h>
#include <windows.h>

#include <algorithm>
#include <thread>

#include "platform/files/text_file_lock.h"

// Windows' byte-range locks, over the whole of the file however far it grows. They are
// mandatory: while one program holds the exclusive lock, another's reads and writes of the file
// fail, so every handle takes its lock before it reads or writes anything. Windows keeps no
// queue of waiting lock requests that a deadline could leave, so the request is repeated with
// short pauses until it is granted or the deadline has passed.

namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// Whether LockFileEx's error says that the file system behind the handle keeps no locks.
bool LocksUnsupported(DWORD err) {
    return err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION ||
           err == ERROR_CALL_NOT_IMPLEMENTED;
}

}  // namespace

LockOutcome LockWholeFile(int fd, bool exclusive, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    const HANDLE handle = HandleOf(fd);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    milliseconds pause{1};
    for (;;) {
        OVERLAPPED whole{};
        if (::LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &whole)) return LockOutcome::Held;
        const DWORD err = ::GetLastError();
        if (LocksUnsupported(err)) return LockOutcome::NotKept;
        // Anything but "held by another" is not a wait that could end: the file is refused.
        if (err != ERROR_LOCK_VIOLATION && err != ERROR_IO_PENDING) return LockOutcome::InUse;
        const auto now = steady_clock::now();
        if (now >= deadline) return LockOutcome::InUse;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, milliseconds{20});
    }
}

bool TryLockWholeFile(int fd) {
    OVERLAPPED whole{};
    if (::LockFileEx(HandleOf(fd), LOCKFILE_FAIL_IMMEDIATELY | LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD,
                     MAXDWORD, &whole))
        return true;
    return LocksUnsupported(::GetLastError());
}
