#pragma once

// What the tests of results files on disk on Linux share besides the cases of every system
// (bytes of files, runs, another program holding the lock): resource limits, a small file
// system, device nodes and other users of the tests' own making.

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QProcess>
#include <QtTest>
#include <cstring>

#include "results_file_cases.h"

namespace resultsfile {

// Sets a soft resource limit for the life of the object.
class Limit {
  public:
    Limit(int resource, rlim_t soft) : resource_(resource) {
        getrlimit(resource_, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = soft;
        ok_ = setrlimit(resource_, &limit) == 0;
    }
    ~Limit() { setrlimit(resource_, &saved_); }
    bool Ok() const { return ok_; }

  private:
    int resource_;
    rlimit saved_{};
    bool ok_ = false;
};

// Ends the test process when a call has not returned within the given seconds.
class TimeBound {
  public:
    explicit TimeBound(unsigned seconds) { ::alarm(seconds); }
    ~TimeBound() { ::alarm(0); }
};

inline bool MakeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A file system of 64 KiB, mounted for the life of the object where the test may mount one.
class SmallFileSystem {
  public:
    bool Mount(const QString& where) {
        if (::geteuid() != 0) return false;
        if (::mount("tmpfs", qPrintable(where), "tmpfs", 0, "size=64k") != 0) return false;
        where_ = where;
        return true;
    }
    ~SmallFileSystem() {
        if (!where_.isEmpty()) ::umount2(qPrintable(where_), MNT_DETACH);
    }

  private:
    QString where_;
};

// Writes a file until the file system is full.
inline bool FillUp(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray block(512, 'x');
    while (file.write(block) == block.size() && file.flush()) {
    }
    return true;
}

// Takes a capability (CAP_DAC_OVERRIDE unless told) out of the calling thread's effective
// capabilities for the life of the object, so that root meets the permissions of directories,
// or the rules of a sticky directory, as any user does.
class NoOverride {
  public:
    explicit NoOverride(unsigned capability = CAP_DAC_OVERRIDE) {
        if (::geteuid() != 0) return;
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~(1u << capability);
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~NoOverride() {
        if (active_) ::syscall(SYS_capset, &header_, saved_);
    }
    bool Active() const { return active_; }

  private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// A character device node of the test's own making, with the numbers of the kernel's "full"
// device (every write fails for want of room): what a name that names a device stands for,
// without the system's own device files, which no test may put anything in place of. False
// where the test may not make device nodes.
inline bool MakeFullDeviceNode(const QString& path) {
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, ::makedev(1, 7)) == 0;
}

// Runs the other program that saves and lists as "Grabar" and "Cargar" do (results_saver);
// env adds variables, among them the file-system shim's.
inline void StartSaver(QProcess& process, const QStringList& arguments,
                       const QStringList& env = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : env) {
        environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
    }
    // A preloaded library ahead of the sanitizers' runtime is the shim, not a fault.
    environment.insert("ASAN_OPTIONS",
                       environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VADOV_RESULTS_SAVER), arguments);
}

// Runs a saver to its end; its exit code, or -1 when it did not end within 60 s.
inline int RunSaver(const QStringList& arguments, const QStringList& env = {},
                    QByteArray* output = nullptr) {
    QProcess process;
    StartSaver(process, arguments, env);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output) *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The run that results_saver saves the i-th time, and its record under a key.
inline TTestRun SaverRun(int i) {
    TTestRun run;
    for (int n = 0; n < 100; ++n) run.HitTimes[n] = (i % 7) + n * 0.25;
    return run;
}

inline QByteArray SaverRecord(const QString& key, int i = 0) {
    return Bytes(FormatRecord(key.toStdString(), SaverRun(i), RecordLayout::Full));
}

// The file-system shim, copied for the test process's life into a folder of /tmp that every
// user can enter: LD_PRELOAD splits its value at spaces and colons, which the build tree's path
// may hold, and the build tree may lie in a folder that only its owner can enter.
inline QString ShimPath() {
    static QTemporaryDir folder(QStringLiteral("/tmp/vadov-shim-XXXXXX"));
    static const QString path = [] {
        const QString copy = folder.filePath(QStringLiteral("file_system_shim.so"));
        if (!folder.isValid() || ::chmod(QFile::encodeName(folder.path()).constData(), 0755) != 0 ||
            !QFile::copy(QStringLiteral(VADOV_FILE_SYSTEM_SHIM), copy)) {
            qFatal("the file-system shim cannot be copied to %s", qPrintable(folder.path()));
        }
        return copy;
    }();
    return path;
}

// The file-system shim's variables: a file system that keeps no locks, makes no unnamed files,
// or writes slowly.
inline QStringList Shim(const QStringList& settings) {
    return QStringList{"LD_PRELOAD=" + ShimPath()} + settings;
}

}  // namespace resultsfile
