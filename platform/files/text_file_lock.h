#pragma once

#include <chrono>

// Advisory record locks on a whole open file (POSIX fcntl locks, which network file systems
// carry to their server): shared for reading, exclusive for writing. Another program that
// follows the same protocol waits for the lock or is refused; the lock goes when the file's
// handle is closed.

// How long a lock is waited for before the file counts as in use by another program.
inline constexpr std::chrono::milliseconds kLockWaitLimit{5000};

enum class LockOutcome {
    Held,     // the lock is held by this handle
    NotKept,  // the file system keeps no locks: nothing to wait for, and nothing is held
    InUse,    // another program still held a conflicting lock at the deadline
};

// Takes the lock on the whole file open as fd. The request waits in the kernel's queue of the
// file's lock, so that waiting programs are served in turn, and is given up at deadline.
LockOutcome LockWholeFile(int fd, bool exclusive, std::chrono::steady_clock::time_point deadline);

// Takes the exclusive lock on the whole file open as fd only if no other handle holds a lock on
// it now; true when it is held, or when the file system keeps no locks.
bool TryLockWholeFile(int fd);
