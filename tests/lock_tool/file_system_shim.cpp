// A preloaded library (LD_PRELOAD) that makes the file system under a program behave as one
// that cannot be mounted here:
//
//   VADOV_SHIM_NO_LOCKS=1       every record-lock request fails with ENOLCK, as on a share
//                               mounted without locks;
//   VADOV_SHIM_NO_TMPFILE=1     files without a name (O_TMPFILE) are not supported;
//   VADOV_SHIM_SLOW_WRITE_MS=N  every write to a regular file first waits N milliseconds, as on
//                               a slow network file system;
//   VADOV_SHIM_NO_READ_WRITE=1  opens of an existing file for reading and writing at once
//                               fail with EOPNOTSUPP, as on a desktop's gvfs mount (which makes
//                               new files so, and opens files for appending);
//   VADOV_SHIM_FSYNC_EIO=1      every flush of a regular file (fsync, fdatasync) fails with EIO,
//                               as on a medium that failed or a share whose server went away;
//   VADOV_SHIM_SLOW_RENAME_MS=N every rename first waits N milliseconds, so that another program
//                               can act in the moment a file is put in another's place.
//   VADOV_SHIM_BUSY_LOCK_FILE=N the first N removals of a lock file (a name ending in ".lock")
//                               fail with EBUSY, as an SMB server refuses to remove a file that
//                               it still counts as open (a FUSE mount ends an open only a moment
//                               after close() has returned).
//
// Nothing else is changed; every call goes on to the C library.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' && *value != '0';
}

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool IsLockCommand(int command) {
    return command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK ||
           command == F_OFD_SETLKW;
}

void Pause(long ms) {
    timespec pause{ms / 1000, (ms % 1000) * 1000000};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

void SlowDown(int fd) {
    const char* value = std::getenv("VADOV_SHIM_SLOW_WRITE_MS");
    if (value == nullptr) return;
    const long ms = std::atol(value);
    struct stat st;
    if (ms <= 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
    Pause(ms);
}

void SlowRename() {
    const char* value = std::getenv("VADOV_SHIM_SLOW_RENAME_MS");
    if (value != nullptr && std::atol(value) > 0) Pause(std::atol(value));
}

// Whether this removal of path is to fail as one of a file still open.
bool RemovalRefused(const char* path) {
    const char* value = std::getenv("VADOV_SHIM_BUSY_LOCK_FILE");
    static long refused = 0;
    const std::size_t size = std::strlen(path);
    if (value == nullptr || size < 5 || std::strcmp(path + size - 5, ".lock") != 0 ||
        refused >= std::atol(value))
        return false;
    ++refused;
    errno = EBUSY;
    return true;
}

// Whether a flush of fd is to fail: only regular files, so that a directory's flush goes on.
bool FlushFails(int fd) {
    struct stat st;
    return Set("VADOV_SHIM_FSYNC_EIO") && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

using FcntlFn = int (*)(int, int, ...);

int ShimFcntl(const char* name, int fd, int command, void* argument) {
    if (IsLockCommand(command) && Set("VADOV_SHIM_NO_LOCKS")) {
        errno = ENOLCK;
        return -1;
    }
    return Next<FcntlFn>(name)(fd, command, argument);
}

using OpenatFn = int (*)(int, const char*, int, ...);

bool Refused(int flags) {
    return ((flags & O_TMPFILE) == O_TMPFILE && Set("VADOV_SHIM_NO_TMPFILE")) ||
           ((flags & O_ACCMODE) == O_RDWR && (flags & O_CREAT) == 0 &&
            Set("VADOV_SHIM_NO_READ_WRITE"));
}

int ShimOpenat(const char* name, int dirFd, const char* path, int flags, mode_t mode) {
    if (Refused(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return Next<OpenatFn>(name)(dirFd, path, flags, mode);
}

}  // namespace

extern "C" {

int fcntl(int fd, int command, ...) {
    va_list args;
    va_start(args, command);
    void* argument = va_arg(args, void*);
    va_end(args);
    return ShimFcntl("fcntl", fd, command, argument);
}

int fcntl64(int fd, int command, ...) {
    va_list args;
    va_start(args, command);
    void* argument = va_arg(args, void*);
    va_end(args);
    return ShimFcntl("fcntl64", fd, command, argument);
}

int openat(int dirFd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
    return ShimOpenat("openat", dirFd, path, flags, mode);
}

int openat64(int dirFd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
    return ShimOpenat("openat64", dirFd, path, flags, mode);
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
    return ShimOpenat("openat", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
    return ShimOpenat("openat64", AT_FDCWD, path, flags, mode);
}

// What the C library's checked builds call for an open without a mode.
int __open_2(const char* path, int flags) { return ShimOpenat("openat", AT_FDCWD, path, flags, 0); }

int __open64_2(const char* path, int flags) {
    return ShimOpenat("openat64", AT_FDCWD, path, flags, 0);
}

ssize_t write(int fd, const void* data, size_t size) {
    SlowDown(fd);
    return Next<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    SlowDown(fd);
    return Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
    SlowDown(fd);
    return Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64")(fd, data, size, offset);
}

int fsync(int fd) {
    if (FlushFails(fd)) {
        errno = EIO;
        return -1;
    }
    return Next<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd) {
    if (FlushFails(fd)) {
        errno = EIO;
        return -1;
    }
    return Next<int (*)(int)>("fdatasync")(fd);
}

int unlink(const char* path) {
    if (RemovalRefused(path)) return -1;
    return Next<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int dirFd, const char* path, int flags) {
    if (RemovalRefused(path)) return -1;
    return Next<int (*)(int, const char*, int)>("unlinkat")(dirFd, path, flags);
}

int rename(const char* from, const char* to) {
    SlowRename();
    return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    SlowRename();
    return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    SlowRename();
    return Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(
        fromDir, from, toDir, to, flags);
}
}
