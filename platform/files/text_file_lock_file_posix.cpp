#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/files/text_file.h"
#include "platform/files/text_file_lock.h"
#include "platform/files/text_file_lock_file.h"

namespace {

// The magic number of FUSE in statfs's f_type.
constexpr long kFuseMagic = 0x65735546;

std::string HostName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return "?";
    return host;
}

std::string ProgramName() {
    char name[64] = {};
    const int fd = ::open("/proc/self/comm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "?";
    const ssize_t got = ::read(fd, name, sizeof name - 1);
    ::close(fd);
    std::string text(name, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.empty() ? "?" : text;
}

std::string UserName() {
    const uid_t uid = ::geteuid();
    passwd entry{};
    passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_name;
    return std::to_string(uid);
}

// A token that tells this handle's lock file from any other one with the same holder.
std::string Token() {
    unsigned char random[8] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>(now >> (8 * i));
    }
    std::string text;
    char hex[3];
    for (unsigned char r : random) {
        std::snprintf(hex, sizeof hex, "%02x", r);
        text += hex;
    }
    return text;
}

std::string Describe(const std::string& token) {
    return "host=" + HostName() + "\nprogram=" + ProgramName() +
           "\npid=" + std::to_string(::getpid()) + "\nuser=" + UserName() +
           "\ntime=" + std::to_string(static_cast<long long>(::time(nullptr))) +
           "\ntoken=" + token + "\n";
}

// The value of one "key=value" line of a lock file's text; empty when it has none.
std::string Field(const std::string& text, const std::string& key) {
    const std::string start = key + "=";
    for (std::string::size_type at = 0; at < text.size();) {
        std::string::size_type end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text.compare(at, start.size(), start) == 0)
            return text.substr(at + start.size(), end - at - start.size());
        at = end + 1;
    }
    return {};
}

bool ReadSmall(const std::string& path, std::string& text, struct stat& st) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[1024];
    ssize_t got = 0;
    text.clear();
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < 4096)
        text.append(buffer, static_cast<std::size_t>(got));
    const bool ok = got >= 0 && ::fstat(fd, &st) == 0;
    ::close(fd);
    return ok;
}

// How long a lock file without a text must stand unchanged before it counts as left by a
// program that died between making and writing it (a live one writes it at once).
constexpr std::chrono::seconds kEmptyStaleAfter{2};
// How long past the wait for a lock a mount may still show a removed lock file.
constexpr std::chrono::seconds kGoneLockShownFor{25};
// How long the removal of a lock file that the server still counts as open is tried.
constexpr std::chrono::seconds kBusyRemovalFor{3};

std::string ParentOf(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the lock file complete with its text in one step where the file system allows: an
// unnamed file, written, then linked under the lock file's name, which fails when that name is
// taken. 0 when made, -2 when the name is taken, -1 (errno set) when it cannot be made so.
int LinkComplete(const std::string& lockPath, const std::string& content) {
    const int fd = ::open(ParentOf(lockPath).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    int result = -1;
    if (WriteFully(fd, content.data(), content.size())) {
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, lockPath.c_str(), AT_SYMLINK_FOLLOW) == 0)
            result = 0;
        else if (errno == EEXIST)
            result = -2;
    }
    const int err = errno;
    ::close(fd);
    errno = err;
    return result;
}

enum class Staleness { Live, DeadHere, LeftTooLong, LeftEmpty };

// Whether any handle holds a record lock on the file at path. Only where record locks reach
// every program that can see the folder does a free one say that its maker is gone.
bool HeldByAHandle(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int request = F_GETLK;
#ifdef F_OFD_GETLK
    request = F_OFD_GETLK;
#endif
    bool held = true;
    if (::fcntl(fd, request, &lock) == 0) held = lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// Whether the lock file with this text was left by a program that is gone. A text that names
// no holder (its program died between making and writing it, or is writing it now) counts as
// another host's: only its age can tell.
Staleness StalenessOf(const std::string& text, const struct stat& st) {
    if (text.empty()) return Staleness::LeftEmpty;
    const std::string host = Field(text, "host");
    const long long pid = std::atoll(Field(text, "pid").c_str());
    if (!host.empty() && host == HostName() && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
        errno == ESRCH) {
        return Staleness::DeadHere;
    }
    // Otherwise only its age tells: a process of this host that lives may be another one that
    // was given a dead program's number, and a lock file is held only for one save. Another
    // PC's clock may differ from this one's and from the server's: the lock file must
    // be old by both the time written in it and the time the server gave it.
    const long long now = static_cast<long long>(::time(nullptr));
    const long long written = Field(text, "time").empty() ? static_cast<long long>(st.st_mtime)
                                                          : std::atoll(Field(text, "time").c_str());
    const long long limit = kForeignLockStaleAfter.count();
    if (now - written > limit && now - static_cast<long long>(st.st_mtime) > limit)
        return Staleness::LeftTooLong;
    return Staleness::Live;
}

// Removes a stale lock file whose text was seen as stale. It is first renamed to a name of its
// own, which only one of several programs taking it over at once achieves; one that turns out
// to be another's fresh lock file (made in between) is put back.
void RemoveStale(const std::string& lockPath, const std::string& seen) {
    const std::string aside = lockPath + "." + Token();
    if (::rename(lockPath.c_str(), aside.c_str()) != 0) return;
    std::string text;
    struct stat st;
    if (ReadSmall(aside, text, st) && text != seen) {
        if (::link(aside.c_str(), lockPath.c_str()) != 0)
            ::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, lockPath.c_str(), RENAME_NOREPLACE);
    }
    ::unlink(aside.c_str());
}

// Whether a name is one a lock file is put aside under while it is taken over: the lock file's
// name, a dot and a token.
bool IsAsideName(const std::string& name, const std::string& lockName) {
    if (name.size() != lockName.size() + 1 + 16 ||
        name.compare(0, lockName.size(), lockName) != 0 || name[lockName.size()] != '.') {
        return false;
    }
    for (std::size_t i = lockName.size() + 1; i < name.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

}  // namespace

std::string LockFileName(const std::string& path) { return path + ".lock"; }

void RemoveLockFilesLeftAside(const std::string& path) {
    const std::string lockPath = LockFileName(path);
    const std::string directory = ParentOf(lockPath);
    const std::string lockName = lockPath.substr(lockPath.find_last_of('/') + 1);
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return;
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsAsideName(entry->d_name, lockName)) left.push_back(directory + "/" + entry->d_name);
    }
    ::closedir(dir);
    const long long now = static_cast<long long>(::time(nullptr));
    for (const std::string& aside : left) {
        std::string text;
        struct stat st;
        if (!ReadSmall(aside, text, st)) continue;
        // One whose holder may live is another program's, about to be put back.
        const Staleness staleness = StalenessOf(text, st);
        const bool oldAndEmpty =
            staleness == Staleness::LeftEmpty &&
            now - static_cast<long long>(st.st_mtime) > kForeignLockStaleAfter.count();
        if (staleness == Staleness::DeadHere || staleness == Staleness::LeftTooLong || oldAndEmpty)
            ::unlink(aside.c_str());
    }
}

bool LocksStayInOneMount(const std::string& directory) {
    struct statfs fs;
    return ::statfs(directory.c_str(), &fs) == 0 && static_cast<long>(fs.f_type) == kFuseMagic;
}

LockFileOutcome LockFile::Take(const std::string& path,
                               std::chrono::steady_clock::time_point deadline) {
    Release();
    const std::string lockPath = LockFileName(path);
    const std::string content = Describe(Token());
    bool tookOver = false;
    bool linkable = true;
    auto pause = std::chrono::milliseconds(2);
    // A lock file without a text, and since when this program has seen it so.
    ino_t emptyInode = 0;
    auto emptySince = std::chrono::steady_clock::now();
    int refusedUnnamed = 0;  // refusals running with no lock file there
    bool ghost = false;      // the name is taken, but no lock file opens under it
    for (;;) {
        if (linkable) {
            const int linked = LinkComplete(lockPath, content);
            if (linked == 0) {
                lockPath_ = lockPath;
                content_ = content;
                return tookOver ? LockFileOutcome::TakenOver : LockFileOutcome::Held;
            }
            linkable = linked == -2;
        }
        const int fd = linkable
                           ? -1
                           : ::open(lockPath.c_str(),
                                    O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (linkable) errno = EEXIST;
        if (fd >= 0) {
            // Held locked while it lives, so that where record locks reach every program, one
            // left without a text by a program that died is known at once. Its text is written
            // next; should another program have taken it for such a one meanwhile, the name
            // now names another file, and this one starts again.
            (void)TryLockWholeFile(fd);
            const bool written = WriteFully(fd, content.data(), content.size());
            struct stat mine, named;
            if (::fstat(fd, &mine) != 0 || ::stat(lockPath.c_str(), &named) != 0 ||
                mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
                ::close(fd);
                continue;
            }
            fd_ = fd;
            lockPath_ = lockPath;
            content_ = written ? content : std::string();
            return tookOver ? LockFileOutcome::TakenOver : LockFileOutcome::Held;
        }
        // An SFTP server refuses the create of a file that another mount just made with a
        // general failure (EPERM through sshfs), not EEXIST: a name that is there is taken.
        // Nor is a refusal with the name gone at once a directory that takes no lock file: the
        // other mount's program may have removed its lock file in between. Only a refusal
        // that stands ten times running is.
        const int err = errno;
        struct stat there;
        if (err != EEXIST && ::lstat(lockPath.c_str(), &there) != 0) {
            if (++refusedUnnamed < 10) {
                std::this_thread::sleep_for(pause);
                continue;
            }
            error_ = err;
            return LockFileOutcome::NotMade;
        }
        refusedUnnamed = 0;
        std::string text;
        struct stat st;
        const bool read = ReadSmall(lockPath, text, st);
        ghost = !read && errno == ENOENT;
        if (read) {
            Staleness staleness = StalenessOf(text, st);
            if (staleness == Staleness::LeftEmpty) {
                const auto now = std::chrono::steady_clock::now();
                if (st.st_ino != emptyInode) {
                    emptyInode = st.st_ino;
                    emptySince = now;
                }
                const bool gone =
                    !LocksStayInOneMount(ParentOf(lockPath)) && !HeldByAHandle(lockPath);
                staleness = gone || now - emptySince >= kEmptyStaleAfter ? Staleness::LeftEmpty
                                                                         : Staleness::Live;
            }
            if (staleness != Staleness::Live) {
                tookOver = tookOver || staleness == Staleness::LeftTooLong;
                RemoveStale(lockPath, text);
                continue;
            }
        }
        // A FUSE mount may show a lock file that is gone from the server for as long as it keeps
        // what it saw (sshfs keeps it for 20 s), and takes no new one under that name until
        // then: that wait is not another program's lock.
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline && !(ghost && now < deadline + kGoneLockShownFor))
            return LockFileOutcome::InUse;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(40));
    }
}

void LockFile::Release() {
    if (lockPath_.empty()) return;
    // A FUSE mount keeps a file removed while it is open under a hidden name (".fuse_hidden…")
    // until it is closed, and a mount that ends before then leaves that name on the server: the
    // lock file is closed first. Its text still names this program meanwhile, so no other takes
    // it over; only one without a text needs its record lock until it is gone.
    if (fd_ >= 0 && !content_.empty()) {
        ::close(fd_);
        fd_ = -1;
    }
    std::string text;
    struct stat st;
    // Another program may have taken it over meanwhile: only this handle's own is removed. An
    // SMB server refuses to remove a file that is still open (EBUSY, through gvfs), and a FUSE
    // mount ends an open only some time after close() has returned (this handle's, the read just
    // done, another program's look at the holder): the removal is tried again for a while, as
    // a lock file left standing would refuse every save for minutes. Nothing takes over a lock
    // file with a text whose holder lives meanwhile.
    if (ReadSmall(lockPath_, text, st) && text == content_) {
        const auto until = std::chrono::steady_clock::now() + kBusyRemovalFor;
        while (::unlink(lockPath_.c_str()) != 0 && errno == EBUSY &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    lockPath_.clear();
    content_.clear();
}
