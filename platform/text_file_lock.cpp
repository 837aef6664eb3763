#include "platform/text_file_lock.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/text_file.h"

namespace {

// One try at the lock. Open-file-description locks belong to the handle, not to the process,
// so closing another handle of the same file never drops them; where the kernel lacks them
// the classic process locks are used.
bool TryLock(int fd, bool exclusive, bool& descriptionLocks) {
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // to the end of the file, however far it grows
#ifdef F_OFD_SETLK
    if (descriptionLocks) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
        if (errno != EINVAL) return false;
        descriptionLocks = false;
    }
#else
    descriptionLocks = false;
#endif
    return ::fcntl(fd, F_SETLK, &lock) == 0;
}

}  // namespace

int LockWholeFile(int fd, bool exclusive, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    bool descriptionLocks = true;
    milliseconds pause{1};
    for (;;) {
        if (TryLock(fd, exclusive, descriptionLocks)) return IoCode::Ok;
        if (errno == EINTR) continue;
        // Any answer but "held by another" means that this file system keeps no locks.
        if (errno != EAGAIN && errno != EACCES) return IoCode::Ok;
        const auto now = steady_clock::now();
        if (now >= deadline) return IoCode::FileInUse;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, milliseconds{20});
    }
}
