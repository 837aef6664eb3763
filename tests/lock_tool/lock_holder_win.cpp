// lock_holder FILE HOLD_MS [LINE [COUNT [PAUSE_MS]]], on Windows
//
// The same other program as lock_holder.cpp, with Windows' own lock: COUNT times it waits for
// the exclusive byte-range lock of the whole file (LockFileEx), prints "locked", appends LINE
// followed by CR LF at the file's end when LINE is given, holds the lock HOLD_MS milliseconds
// more, lets it go and pauses PAUSE_MS milliseconds. The file is opened sharing everything, as
// the programs open it. Exit code 0 when every line was written.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "lock_holder_args.h"

int main(int argc, char** argv) {
    LockHolderArgs args;
    if (!ReadLockHolderArgs(argc, argv, args)) return 2;

    HANDLE file = ::CreateFileA(args.file, GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "open: error %lu\n", ::GetLastError());
        return 1;
    }
    for (int i = 0; i < args.count; ++i) {
        OVERLAPPED whole{};
        if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
            std::fprintf(stderr, "lock: error %lu\n", ::GetLastError());
            return 1;
        }
        std::printf("locked\n");
        std::fflush(stdout);
        if (args.write) {
            LARGE_INTEGER end{};
            DWORD written = 0;
            if (!::SetFilePointerEx(file, end, nullptr, FILE_END) ||
                !::WriteFile(file, args.line.data(), static_cast<DWORD>(args.line.size()), &written,
                             nullptr) ||
                written != args.line.size() || !::FlushFileBuffers(file)) {
                std::fprintf(stderr, "write: error %lu\n", ::GetLastError());
                return 1;
            }
        }
        std::this_thread::sleep_for(args.hold);
        OVERLAPPED again{};
        ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &again);
        std::this_thread::sleep_for(args.pause);
    }
    ::CloseHandle(file);
    return 0;
}
