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
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE HOLD_MS [LINE [COUNT [PAUSE_MS]]]\n", argv[0]);
        return 2;
    }
    const auto hold = std::chrono::milliseconds(std::atoi(argv[2]));
    const bool write = argc > 3;
    const std::string line = write ? std::string(argv[3]) + "\r\n" : std::string();
    const int count = argc > 4 ? std::atoi(argv[4]) : 1;
    const auto pause = std::chrono::milliseconds(argc > 5 ? std::atoi(argv[5]) : 0);

    HANDLE file = ::CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "open: error %lu\n", ::GetLastError());
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        OVERLAPPED whole{};
        if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
            std::fprintf(stderr, "lock: error %lu\n", ::GetLastError());
            return 1;
        }
        std::printf("locked\n");
        std::fflush(stdout);
        if (write) {
            LARGE_INTEGER end{};
            DWORD written = 0;
            if (!::SetFilePointerEx(file, end, nullptr, FILE_END) ||
                !::WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written,
                             nullptr) ||
                written != line.size() || !::FlushFileBuffers(file)) {
                std::fprintf(stderr, "write: error %lu\n", ::GetLastError());
                return 1;
            }
        }
        std::this_thread::sleep_for(hold);
        OVERLAPPED again{};
        ::UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &again);
        std::this_thread::sleep_for(pause);
    }
    ::CloseHandle(file);
    return 0;
}
