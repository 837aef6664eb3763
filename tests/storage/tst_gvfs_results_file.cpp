// One results file on a clinic's SMB share as a Linux desktop mounts it: through gvfs (GNOME's
// "smb://" in the file manager), whose FUSE folder opens no existing file for reading and
// writing at once, makes no hard links and keeps no permissions. An smbd of the test's own on
// 127.0.0.1 and the desktop's gvfs daemons on the session bus that the test runs in are started
// and ended by the test itself.

#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <ctime>
#include <memory>

#include "loopback_port.h"
#include "results_file_fixture.h"
#include "storage/io_error_text.h"
#include "storage/results_format.h"

using namespace resultsfile;

namespace {

const QStringList kPrograms{
    "/usr/sbin/smbd",      "/usr/libexec/gvfsd", "/usr/libexec/gvfsd-fuse",
    "/usr/bin/gio",        "/usr/bin/gdbus",     "/usr/bin/dbus-update-activation-environment",
    "/usr/bin/fusermount3"};

// What keeps the share from being mounted here, or an empty text when nothing does.
QString Missing() {
    if (::geteuid() != 0) return "hace falta root para smbd";
    if (::access("/dev/fuse", R_OK | W_OK) != 0) return "no hay /dev/fuse";
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return "no hay bus de sesión";
    for (const QString& program : kPrograms) {
        if (::access(qPrintable(program), X_OK) != 0) return "falta " + program;
    }
    return {};
}

// smbd serving share/ of the test's folder, mounted through gvfs at the folder's gvfs/.
class GvfsShare {
  public:
    ~GvfsShare() { End(); }

    QString Start() {
        if (!temp_.isValid()) return "no temporary folder";
        const QString dir = temp_.path();
        for (const char* sub : {"share", "smb/private", "smb/lock", "smb/state", "smb/cache",
                                "smb/pid", "smb/ncalrpc", "run/gvfs", "home"})
            if (!QDir().mkpath(dir + "/" + sub)) return "mkdir";
        if (::chmod(qPrintable(dir + "/run"), 0700) != 0) return "chmod";
        port_ = FreePort();
        QFile config(dir + "/smb.conf");
        if (!config.open(QIODevice::WriteOnly)) return "smb.conf";
        config.write(QString("[global]\nsmb ports = %1\ninterfaces = 127.0.0.1\n"
                             "bind interfaces only = yes\ndisable netbios = yes\n"
                             "private dir = %2/smb/private\nlock directory = %2/smb/lock\n"
                             "state directory = %2/smb/state\ncache directory = %2/smb/cache\n"
                             "pid directory = %2/smb/pid\nncalrpc dir = %2/smb/ncalrpc\n"
                             "log file = %2/smb/log\nload printers = no\nprinting = bsd\n"
                             "printcap name = /dev/null\ndisable spoolss = yes\n"
                             "map to guest = Bad User\nguest account = root\n"
                             "server role = standalone server\n"
                             "passdb backend = tdbsam:%2/smb/private/passdb.tdb\n"
                             "[resultados]\npath = %2/share\nread only = no\nguest ok = yes\n"
                             "force user = root\n")
                         .arg(port_)
                         .arg(dir)
                         .toUtf8());
        config.close();
        // gvfs keeps its folders and metadata under these: the test's own, for the daemons the
        // test starts and for those the bus starts for gio (volume monitors) alike.
        const QStringList own{"XDG_RUNTIME_DIR=" + dir + "/run", "HOME=" + dir + "/home",
                              "GIO_USE_VOLUME_MONITOR=unix"};
        environment_ = QProcessEnvironment::systemEnvironment();
        for (const QString& pair : own)
            environment_.insert(pair.section('=', 0, 0), pair.section('=', 1));
        if (Run("/usr/bin/dbus-update-activation-environment", own) != 0) return "bus";
        // In a process group of its own: smbd ends its whole group when it ends.
        if (!StartDaemon(smbd_, "/usr/sbin/smbd",
                         {"--foreground", "--debug-stdout", "-s", dir + "/smb.conf"}))
            return "smbd";
        for (int i = 0; i < 100 && !Listening(port_); ++i) QTest::qWait(50);
        if (!Listening(port_)) return "smbd no escucha";
        // The daemon first, known on the bus, so that the bus does not start one of its own.
        if (!StartDaemon(gvfsd_, "/usr/libexec/gvfsd", {"--no-fuse"})) return "gvfsd";
        if (Run("/usr/bin/gdbus", {"wait", "--session", "--timeout", "10", "org.gtk.vfs.Daemon"}) !=
            0)
            return "gvfsd no está en el bus";
        if (!StartDaemon(fuse_, "/usr/libexec/gvfsd-fuse", {"-f", dir + "/run/gvfs"}))
            return "gvfsd-fuse";
        if (Gio({"mount", "-a", Url()}) != 0) return "gio mount";
        mounted_ = true;
        for (int i = 0; i < 100 && !QFileInfo::exists(Mount()); ++i) QTest::qWait(50);
        return QFileInfo(Mount()).isDir() ? QString() : "no gvfs folder " + Mount();
    }

    QString Share() const { return temp_.filePath("share"); }
    // The share as the desktop's programs see it.
    QString Mount() const {
        return temp_.filePath(
            QString("run/gvfs/smb-share:port=%1,server=127.0.0.1,share=resultados").arg(port_));
    }

    void End() {
        if (mounted_) Gio({"mount", "-u", Url()});
        mounted_ = false;
        if (fuse_) {
            Run("/usr/bin/fusermount3", {"-u", "-z", temp_.filePath("run/gvfs")});
        }
        for (std::unique_ptr<QProcess>* daemon : {&fuse_, &gvfsd_, &smbd_}) {
            if (!*daemon) continue;
            (*daemon)->terminate();
            if (!(*daemon)->waitForFinished(5000)) (*daemon)->kill();
            (*daemon)->waitForFinished();
            daemon->reset();
        }
    }

  private:
    QString Url() const { return QString("smb://127.0.0.1:%1/resultados").arg(port_); }

    bool StartDaemon(std::unique_ptr<QProcess>& process, const QString& program,
                     const QStringList& arguments) {
        process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment_);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(program, arguments);
        return process->waitForStarted(5000);
    }

    int Run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    int Gio(const QStringList& arguments) { return Run("/usr/bin/gio", arguments); }

    QTemporaryDir temp_;
    QProcessEnvironment environment_;
    int port_ = 0;
    std::unique_ptr<QProcess> smbd_, gvfsd_, fuse_;
    bool mounted_ = false;
};

// The files of the share as the server has them. gvfs keeps a file removed or replaced while it
// is open under a hidden name until it hears that the file was closed: such names must go.
QString SharedFiles(const GvfsShare& share) {
    return QDir(share.Share()).entryList(QDir::Files | QDir::Hidden).join(' ');
}

// Every file of the share with its size and time, as the server has them.
QString Snapshot(const GvfsShare& share) {
    QString text;
    for (const QFileInfo& file :
         QDir(share.Share()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        text += QString("%1 %2 %3\n")
                    .arg(file.fileName())
                    .arg(file.size())
                    .arg(file.lastModified().toMSecsSinceEpoch());
    }
    return text;
}

}  // namespace

class TestGvfsResultsFile : public QObject {
    Q_OBJECT

    std::unique_ptr<GvfsShare> share_;

  private slots:
    void initTestCase() {
        const QString missing = Missing();
        if (!missing.isEmpty()) QSKIP(qPrintable("sin gvfs aquí: " + missing));
        share_ = std::make_unique<GvfsShare>();
        QCOMPARE(share_->Start(), QString());
    }
    void cleanupTestCase() { share_.reset(); }

    // "Sobreescribir" makes the file, "Añadir" adds to it, "Sobreescribir" replaces it: every
    // save through the desktop's mount is done, and nothing is left beside the file.
    void savesSucceed() {
        const QString path = share_->Mount() + "/datos.tbl";
        QFile::remove(share_->Share() + "/datos.tbl");
        QCOMPARE(RunSaver({path, "overwrite", "primero"}), 0);
        QCOMPARE(RunSaver({path, "append", "segundo"}), 0);
        QCOMPARE(RunSaver({path, "append", "tercero"}), 0);
        QCOMPARE(ReadBytes(share_->Share() + "/datos.tbl"),
                 SaverRecord("primero") + SaverRecord("segundo") + SaverRecord("tercero"));
        QCOMPARE(RunSaver({path, "overwrite", "cuarto"}), 0);
        QCOMPARE(ReadBytes(share_->Share() + "/datos.tbl"), SaverRecord("cuarto"));
        std::vector<std::string> texts;
        QCOMPARE(ListRecordsInFile(Std(path), texts), 0);
        QCOMPARE(texts, std::vector<std::string>{"cuarto"});
        QTRY_COMPARE_WITH_TIMEOUT(SharedFiles(*share_), QString("datos.tbl"), 5000);
    }

    // 4 programs saving 25 records each at once through the mount: every record intact.
    void programsSaveAtOnce() {
        const QString path = share_->Mount() + "/juntos.tbl";
        QVERIFY(WriteBytes(share_->Share() + "/juntos.tbl", ""));
        constexpr int kSaves = 25;
        std::vector<std::unique_ptr<QProcess>> savers;
        for (int i = 0; i < 4; ++i) {
            savers.push_back(std::make_unique<QProcess>());
            StartSaver(*savers.back(),
                       {path, "append", QString("p%1-").arg(i), QString::number(kSaves)});
        }
        for (auto& saver : savers) {
            QVERIFY(saver->waitForFinished(120000));
            QCOMPARE(saver->exitCode(), 0);
        }
        const QByteArray bytes = ReadBytes(share_->Share() + "/juntos.tbl");
        int size = 0;
        for (int i = 0; i < 4; ++i) {
            for (int n = 0; n < kSaves; ++n) {
                const QByteArray record = SaverRecord(QString("p%1-%2").arg(i).arg(n), n);
                QVERIFY2(bytes.contains(record), qPrintable(QString("p%1-%2").arg(i).arg(n)));
                size += static_cast<int>(record.size());
            }
        }
        QCOMPARE(static_cast<int>(bytes.size()), size);
    }

    // Programs killed in the middle of "Sobreescribir": the file is whole, old or new, and the
    // next overwrite removes the copies they left once those are old.
    void killedDuringOverwrite() {
        const QString name = "/muertos.tbl";
        QByteArray old;
        for (int i = 0; i < 10; ++i) old += SaverRecord(QString("viejo%1").arg(i), i);
        const QByteArray fresh = SaverRecord("nuevo");
        int killed = 0;
        for (int round = 0; round < 10; ++round) {
            QVERIFY(WriteBytes(share_->Share() + name, old));
            QProcess saver;
            StartSaver(saver, {share_->Mount() + name, "overwrite", "nuevo"});
            QVERIFY(saver.waitForStarted(5000));
            QTest::qWait(5 + (round * 13) % 60);
            if (saver.state() == QProcess::Running) {
                ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
                ++killed;
            }
            QVERIFY(saver.state() == QProcess::NotRunning || saver.waitForFinished(10000));
            const QByteArray now = ReadBytes(share_->Share() + name);
            QVERIFY2(now == old || now == fresh, now.left(40));
        }
        // gvfs finishes a file on the server only once it hears that it was closed, which for a
        // killed program may come after its end: the copies are made old once the folder has
        // stayed as it is for half a second.
        QString before;
        for (int i = 0; i < 20 && Snapshot(*share_) != before; ++i) {
            before = Snapshot(*share_);
            QTest::qWait(500);
        }
        // A copy the server finishes later still is made old and removed by the overwrite of a
        // later round: up to five.
        QString left;
        for (int round = 0; round < 5; ++round) {
            const timespec longAgo[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
            for (const QString& copy :
                 QDir(share_->Share()).entryList({".vadov-*"}, QDir::Files | QDir::Hidden)) {
                QCOMPARE(
                    ::utimensat(AT_FDCWD, qPrintable(share_->Share() + "/" + copy), longAgo, 0), 0);
            }
            QCOMPARE(RunSaver({share_->Mount() + name, "overwrite", "nuevo"}), 0);
            QCOMPARE(ReadBytes(share_->Share() + name), fresh);
            for (int i = 0; i < 20; ++i) {
                left = QDir(share_->Share())
                           .entryList({".vadov-*", ".fuse_hidden*", "muertos.tbl.lock*"},
                                      QDir::Files | QDir::Hidden)
                           .join(' ');
                if (left.isEmpty()) break;
                QTest::qWait(500);
            }
            if (left.isEmpty()) break;
        }
        QCOMPARE(left, QString());
        QVERIFY2(killed >= 2, qPrintable(QString::number(killed)));
    }

    // What only a rewrite in place could do there (cut a byte 26 at the file's end) is refused
    // with the message that says why, and the file stays as it was.
    void appendBehindAByte26Refused() {
        const QString name = "/marca.tbl";
        const QByteArray before = SaverRecord("antes") + "\x1A";
        QVERIFY(WriteBytes(share_->Share() + name, before));
        QByteArray output;
        QCOMPARE(RunSaver({share_->Mount() + name, "append", "nuevo"}, {}, &output), 1);
        QCOMPARE(output.split(' ').value(0), QByteArray::number(IoCode::NoReadWriteOpen));
        QCOMPARE(ReadBytes(share_->Share() + name), before);
    }
};

QTEST_GUILESS_MAIN(TestGvfsResultsFile)
#include "tst_gvfs_results_file.moc"
