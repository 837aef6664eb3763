#pragma once

#include <chrono>

// Advisory record locks on a whole open file (POSIX fcntl locks, which network file systems
// carry to their server): shared for reading, exclusive for writing. Another program that
// follows the same protocol waits for the lock or is refused; the lock goes when the file's
// handle is closed.

// How long a lock is waited for before the file counts as in use by another program.
inline constexpr std::chrono::milliseconds kLockWaitLimit{5000};

// Takes the lock on the whole file open as fd, retrying until deadline. Returns 0 when the
// lock is held, or when the file system keeps no locks at all (there is then nothing to wait
// for); 32 (the file is in use) when another program still holds a lock that conflicts.
int LockWholeFile(int fd, bool exclusive, std::chrono::steady_clock::time_point deadline);
