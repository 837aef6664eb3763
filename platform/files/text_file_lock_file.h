#pragma once

#include <chrono>
#include <string>

// A lock file beside a results file: "NAME.lock", made with an exclusive create, which file
// systems that keep record locks only inside one mount (FUSE: sshfs, gvfs, bindfs) still carry
// to their server, so that programs on two PCs exclude each other while one saves. It holds who
// holds it (host, program, process, user, time) and is removed when the save ends.
//
// One left by a program that died is taken over: at once when it names this host and a process
// that is gone; otherwise (another host, or a process number given to another process since)
// only once it is kForeignLockStaleAfter old, and the caller is told (that program's save may
// have been cut short).

inline constexpr std::chrono::seconds kForeignLockStaleAfter{120};

enum class LockFileOutcome {
    Held,       // made by this handle
    TakenOver,  // made after removing a lock file left standing too long
    NotMade,    // the directory takes no lock file (error() says why); nothing is held
    InUse,      // another program's lock file still stood at the deadline
};

class LockFile {
  public:
    LockFile() = default;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile() { Release(); }

    // Makes the lock file of the results file at path, waiting for another program's until
    // deadline.
    LockFileOutcome Take(const std::string& path, std::chrono::steady_clock::time_point deadline);
    // Removes the lock file, if this handle holds it and it is still its own.
    void Release();
    bool Held() const { return !lockPath_.empty(); }
    // The error of the create when the outcome was NotMade.
    int Error() const { return error_; }

  private:
    std::string lockPath_;
    std::string content_;
    int fd_ = -1;  // the lock file made without its text, held locked until it is removed
    int error_ = 0;
};

// The name of the lock file of a results file.
std::string LockFileName(const std::string& path);

// Removes the lock files of the results file at path that programs taking them over put aside
// and, dying in that moment, left there (under the lock file's name, a dot and a token): those
// whose holder is gone, or that stood too long.
void RemoveLockFilesLeftAside(const std::string& path);

// Whether the directory is on a file system whose record locks hold only inside one mount of
// it (FUSE), so that without a lock file programs on two PCs do not exclude each other.
bool LocksStayInOneMount(const std::string& directory);
