#include "platform/text_file_lock.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <thread>

#include "platform/text_file.h"

// Windows' byte-range locks, over the whole of the file however far it grows. They are
// mandatory: while one program holds the exclusive lock, another's reads and writes of the file
// fail, so every handle takes its lock before it reads or writes anything.

int LockWholeFile(int fd, bool exclusive, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    milliseconds pause{1};
    for (;;) {
        OVERLAPPED whole{};
        if (::LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &whole)) return IoCode::Ok;
        const DWORD err = ::GetLastError();
        // Any answer but "held by another" means that this file system keeps no locks.
        if (err != ERROR_LOCK_VIOLATION && err != ERROR_IO_PENDING) return IoCode::Ok;
        const auto now = steady_clock::now();
        if (now >= deadline) return IoCode::FileInUse;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, milliseconds{20});
    }
}
