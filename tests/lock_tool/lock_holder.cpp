// lock_holder FILE HOLD_MS [LINE [COUNT [PAUSE_MS]]]
//
// Plays another program that saves into the same results file: COUNT times (1 by default) it
// waits for the file's exclusive lock (a classic POSIX record lock of its own process), prints
// "locked", appends LINE followed by CR LF at the file's end when LINE is given, holds the lock
// HOLD_MS milliseconds more, lets it go and pauses PAUSE_MS milliseconds. Exit code 0 when
// every line was written.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "lock_holder_args.h"

namespace {

bool SetLock(int fd, short type, int command) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    while (::fcntl(fd, command, &lock) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool Append(int fd, const std::string& bytes) {
    if (::lseek(fd, 0, SEEK_END) < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    LockHolderArgs args;
    if (!ReadLockHolderArgs(argc, argv, args)) return 2;

    const int fd = ::open(args.file, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        std::perror("open");
        return 1;
    }
    for (int i = 0; i < args.count; ++i) {
        if (!SetLock(fd, F_WRLCK, F_SETLKW)) {
            std::perror("lock");
            return 1;
        }
        std::printf("locked\n");
        std::fflush(stdout);
        if (args.write && !Append(fd, args.line)) {
            std::perror("write");
            return 1;
        }
        std::this_thread::sleep_for(args.hold);
        SetLock(fd, F_UNLCK, F_SETLK);
        std::this_thread::sleep_for(args.pause);
    }
    ::close(fd);
    return 0;
}
