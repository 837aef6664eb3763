// One results file on the FUSE mounts a Linux desktop makes of a clinic's share: one folder
// mounted twice stands for two PCs (an sshd of the test's own on 127.0.0.1 with sshfs, and
// bindfs). Record locks hold only inside one mount there; the lock file must keep the two
// apart. Every server and mount is started and ended by the test itself.

#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <ctime>
#include <memory>

#include "loopback_port.h"
#include "results_file_fixture.h"
#include "storage/results_format.h"

using namespace resultsfile;

namespace {

constexpr long kFuseMagic = 0x65735546;

int Execute(const QString& program, const QStringList& arguments, int timeoutMs = 30000) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool IsFuse(const QString& path) {
    struct statfs fs;
    return ::statfs(qPrintable(path), &fs) == 0 && static_cast<long>(fs.f_type) == kFuseMagic;
}

// Whether an sshd runs on this machine (this test's own has ended when this is asked).
bool OtherSshdRuns() {
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile comm("/proc/" + pid + "/comm");
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "sshd") return true;
    }
    return false;
}

// What keeps FUSE mounts from being made here, or an empty text when nothing does.
QString FuseMissing(const QStringList& programs) {
    if (::geteuid() != 0) return "hace falta root para montar y para sshd";
    if (::access("/dev/fuse", R_OK | W_OK) != 0) return "no hay /dev/fuse";
    for (const QString& program : programs) {
        if (QStandardPaths::findExecutable(program, {"/usr/bin", "/usr/sbin", "/bin"}).isEmpty())
            return "falta " + program;
    }
    return {};
}

// One folder (share/) of the test's temporary folder mounted twice, at a/ and b/, by sshfs
// through an sshd of its own or by bindfs.
class TwoMounts {
  public:
    explicit TwoMounts(const QString& kind) : kind_(kind) {}
    ~TwoMounts() { End(); }

    QString Start() {
        if (!temp_.isValid()) return "no temporary folder";
        for (const char* sub : {"share", "a", "b"})
            if (!QDir().mkpath(temp_.filePath(sub))) return "mkdir";
        return kind_ == "sshfs" ? StartSshfs() : StartBindfs();
    }
    QString Share() const { return temp_.filePath("share"); }
    QString Mount(int i) const { return temp_.filePath(i == 0 ? "a" : "b"); }

    void End() {
        for (int i = 0; i < 2; ++i) {
            if (mounted_[i]) Execute("fusermount3", {"-u", "-z", Mount(i)});
            mounted_[i] = false;
        }
        if (sshd_) {
            sshd_->terminate();
            if (!sshd_->waitForFinished(5000)) sshd_->kill();
            sshd_->waitForFinished();
            sshd_.reset();
        }
        // Another test's sshd on this machine (a second clone's) needs the folder for every
        // connection it takes: it stays while one runs.
        if (madeRunSshd_ && !OtherSshdRuns()) ::rmdir("/run/sshd");
        madeRunSshd_ = false;
    }

  private:
    QString StartBindfs() {
        for (int i = 0; i < 2; ++i) {
            if (Execute("bindfs", {"--no-allow-other", Share(), Mount(i)}) != 0) return "bindfs";
            mounted_[i] = true;
        }
        return {};
    }

    QString StartSshfs() {
        const QString dir = temp_.path();
        for (const char* key : {"host_key", "user_key"}) {
            if (Execute("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", dir + "/" + key}) !=
                0)
                return "ssh-keygen";
        }
        if (!QFile::copy(dir + "/user_key.pub", dir + "/authorized_keys")) return "keys";
        const int port = FreePort();
        QFile config(dir + "/sshd_config");
        if (!config.open(QIODevice::WriteOnly)) return "sshd_config";
        config.write(QString("Port %1\nListenAddress 127.0.0.1\nHostKey %2/host_key\n"
                             "AuthorizedKeysFile %2/authorized_keys\nPasswordAuthentication no\n"
                             "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
                             "StrictModes no\nUsePAM no\nPidFile none\n"
                             "Subsystem sftp internal-sftp\n")
                         .arg(port)
                         .arg(dir)
                         .toUtf8());
        config.close();
        // sshd insists on its privilege-separation folder; made here only when missing.
        if (::mkdir("/run/sshd", 0755) == 0) madeRunSshd_ = true;
        sshd_ = std::make_unique<QProcess>();
        sshd_->setProcessChannelMode(QProcess::ForwardedChannels);
        sshd_->start("/usr/sbin/sshd", {"-D", "-e", "-f", dir + "/sshd_config"});
        if (!sshd_->waitForStarted(5000)) return "sshd";
        for (int i = 0; i < 100 && !Listening(port); ++i) QTest::qWait(50);
        if (!Listening(port)) return "sshd no escucha";
        const QString options = QString(
                                    "port=%1,IdentityFile=%2/user_key,UserKnownHostsFile=/dev/null,"
                                    "StrictHostKeyChecking=no,BatchMode=yes")
                                    .arg(port)
                                    .arg(dir);
        for (int i = 0; i < 2; ++i) {
            if (Execute("sshfs", {"-o", options, "root@127.0.0.1:" + Share(), Mount(i)}) != 0)
                return "sshfs";
            mounted_[i] = true;
        }
        return {};
    }

    QString kind_;
    QTemporaryDir temp_;
    std::unique_ptr<QProcess> sshd_;
    bool mounted_[2] = {false, false};
    bool madeRunSshd_ = false;
};

// Every file in the shared folder, as the server has it. A mount that removes or replaces a file
// still open there (the old file, held for its lock while the new one is renamed over it; a lock
// file read just before it is removed) keeps it under a hidden name (".fuse_hidden…") until it
// hears that the file was closed, which it may hear only after the program has ended: such a
// name must be gone within kSettleMs.
QString SharedFiles(const TwoMounts& mounts) {
    return QDir(mounts.Share()).entryList(QDir::Files | QDir::Hidden).join(' ');
}
constexpr int kSettleMs = 5000;

}  // namespace

// Mounts the two mounts of the test's kind; skips the test, saying why, only where FUSE
// mounts cannot be made here at all.
#define MOUNT_OR_SKIP(mounts, kind)                                                      \
    do {                                                                                 \
        const QString missing = Missing(kind);                                           \
        if (!missing.isEmpty()) QSKIP(qPrintable("sin montajes FUSE aquí: " + missing)); \
        QCOMPARE(mounts.Start(), QString());                                             \
        QVERIFY(IsFuse(mounts.Mount(0)) && IsFuse(mounts.Mount(1)));                     \
    } while (false)

class TestFuseResultsFile : public QObject {
    Q_OBJECT

    void Kinds() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sshfs") << "sshfs";
        QTest::newRow("bindfs") << "bindfs";
    }

    // What keeps this kind of mount from being made here, or an empty text.
    static QString Missing(const QString& kind) {
        return FuseMissing(kind == "sshfs"
                               ? QStringList{"sshd", "sshfs", "ssh-keygen", "fusermount3"}
                               : QStringList{"bindfs", "fusermount3"});
    }

  private slots:
    // 4 + 4 programs saving 200 records each through the two mounts, without a pause: every
    // record intact. A save passed over for the whole wait ("in use") is pressed again.
    void programsOnTwoMountsSaveAtOnce_data() { Kinds(); }
    void programsOnTwoMountsSaveAtOnce() {
        QFETCH(QString, kind);
        TwoMounts mounts(kind);
        MOUNT_OR_SKIP(mounts, kind);
        const QString name = "/datos.tbl";
        QVERIFY(WriteBytes(mounts.Share() + name, ""));
        constexpr int kSaves = 200;
        std::vector<std::unique_ptr<QProcess>> savers;
        for (int i = 0; i < 8; ++i) {
            savers.push_back(std::make_unique<QProcess>());
            StartSaver(*savers.back(),
                       {mounts.Mount(i % 2) + name, "append", QString("pc%1-%2-").arg(i % 2).arg(i),
                        QString::number(kSaves)},
                       {"VADOV_SAVER_RETRIES_IN_USE=3"});
        }
        for (auto& saver : savers) {
            QVERIFY(saver->waitForFinished(280000));
            const QByteArray output = saver->readAllStandardOutput();
            // The saves that failed, by number and code ("0 TIME" for each one that did not).
            QStringList failed;
            const QList<QByteArray> lines = output.split('\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (!lines[i].isEmpty() && !lines[i].startsWith("0 "))
                    failed << QString("guardado %1: %2").arg(i).arg(QString(lines[i]));
            }
            QVERIFY2(
                saver->exitStatus() == QProcess::NormalExit && saver->exitCode() == 0,
                qPrintable(QString("exit %1/%2: ").arg(saver->exitStatus()).arg(saver->exitCode()) +
                           saver->readAllStandardError() + failed.join("; ")));
            QCOMPARE(output.count('\n'), kSaves);
        }
        const QByteArray bytes = ReadBytes(mounts.Share() + name);
        const std::vector<std::string> texts = ListRecordTexts(bytes.toStdString());
        QCOMPARE(static_cast<int>(texts.size()), 8 * kSaves);
        QByteArray expected;
        int found = 0;
        for (int i = 0; i < 8; ++i) {
            for (int n = 0; n < kSaves; ++n) {
                const QByteArray record =
                    SaverRecord(QString("pc%1-%2-%3").arg(i % 2).arg(i).arg(n), n);
                found += bytes.contains(record) ? 1 : 0;
                expected += record;
            }
        }
        QCOMPARE(found, 8 * kSaves);
        QCOMPARE(bytes.size(), expected.size());
        QTRY_COMPARE_WITH_TIMEOUT(SharedFiles(mounts), QString("datos.tbl"), kSettleMs);
    }

    // One PC saves, the other a second later, and so on: no record is lost to a size one
    // mount had cached.
    void savesOneSecondApartAcrossMounts_data() { Kinds(); }
    void savesOneSecondApartAcrossMounts() {
        QFETCH(QString, kind);
        TwoMounts mounts(kind);
        MOUNT_OR_SKIP(mounts, kind);
        const QString name = "/secuencia.tbl";
        QVERIFY(WriteBytes(mounts.Share() + name, ""));
        QByteArray expected;
        for (int i = 0; i < 8; ++i) {
            const QString key = QString("pc%1-%2").arg(i % 2).arg(i);
            const SaveOutcome outcome = SaveRecordToFile(Std(mounts.Mount(i % 2) + name), false,
                                                         SaverRecord(key).toStdString());
            QCOMPARE(outcome.Code, IoCode::Ok);
            expected += SaverRecord(key);
            // What each mount shows, and what the server's file holds.
            QCOMPARE(ReadBytes(mounts.Share() + name), expected);
            QTest::qWait(1000);
        }
        // Both mounts list every record, whatever size they had cached.
        for (int i = 0; i < 2; ++i) {
            std::vector<std::string> texts;
            QCOMPARE(ListRecordsInFile(Std(mounts.Mount(i) + name), texts), IoCode::Ok);
            QCOMPARE(static_cast<int>(texts.size()), 8);
        }
    }

    // Programs killed in the middle of "Sobreescribir" on one mount: the file is whole, old or
    // new; the next overwrite from the other mount removes the copies they left once they are
    // old, and the lock files left by dead programs of this PC are taken over at once.
    void killedDuringOverwrite_data() { Kinds(); }
    void killedDuringOverwrite() {
        QFETCH(QString, kind);
        TwoMounts mounts(kind);
        MOUNT_OR_SKIP(mounts, kind);
        const QString name = "/datos.tbl";
        QByteArray old;
        for (int i = 0; i < 20; ++i) old += SaverRecord(QString("viejo%1").arg(i), i);
        const QByteArray fresh = SaverRecord("nuevo");
        int killed = 0;
        for (int round = 0; round < 20; ++round) {
            QVERIFY(WriteBytes(mounts.Share() + name, old));
            QProcess saver;
            StartSaver(saver, {mounts.Mount(0) + name, "overwrite", "nuevo"});
            QVERIFY(saver.waitForStarted(5000));
            QTest::qWait(1 + (round * 7) % 30);
            if (saver.state() == QProcess::Running) {
                ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
                ++killed;
            }
            QVERIFY(saver.state() == QProcess::NotRunning || saver.waitForFinished(10000));
            const QByteArray now = ReadBytes(mounts.Share() + name);
            QVERIFY2(now == old || now == fresh, now.left(40));
        }
        const timespec longAgo[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        for (const QString& left :
             QDir(mounts.Share()).entryList({".vadov-*"}, QDir::Files | QDir::Hidden)) {
            QCOMPARE(::utimensat(AT_FDCWD, qPrintable(mounts.Share() + "/" + left), longAgo, 0), 0);
        }
        QByteArray output;
        QProcess next;
        StartSaver(next, {mounts.Mount(1) + name, "overwrite", "nuevo"});
        QVERIFY(next.waitForFinished(30000));
        QCOMPARE(next.exitCode(), 0);
        QCOMPARE(ReadBytes(mounts.Share() + name), fresh);
        QTRY_COMPARE_WITH_TIMEOUT(SharedFiles(mounts), QString("datos.tbl"), kSettleMs);
        QVERIFY2(killed >= 3, qPrintable(QString::number(killed)));
    }
};

QTEST_GUILESS_MAIN(TestFuseResultsFile)
#include "tst_fuse_results_file.moc"
