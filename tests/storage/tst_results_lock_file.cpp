// The lock file beside a results file: who holds it while a save runs, gone when it ends, and
// one left standing by a program that died taken over, or waited for while its holder may live;
// one left aside by a program that died while taking it over removed, and one that the server
// refuses to remove at first removed all the same.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QtTest>
#include <ctime>

#include "results_file_fixture.h"
#include "storage/results_format.h"

using namespace resultsfile;

namespace {

// A process id that no process has any more: that of a child that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

QByteArray LockText(const QByteArray& host, long long pid, long long time) {
    return "host=" + host + "\nprogram=vadov\npid=" + QByteArray::number(pid) +
           "\nuser=examinador\ntime=" + QByteArray::number(time) + "\ntoken=0123456789abcdef\n";
}

bool MakeOld(const QString& path, time_t secondsAgo) {
    const timespec when[2] = {{::time(nullptr) - secondsAgo, 0}, {::time(nullptr) - secondsAgo, 0}};
    return ::utimensat(AT_FDCWD, qPrintable(path), when, 0) == 0;
}

QByteArray HostName() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

}  // namespace

class TestResultsLockFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }

  private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // While a handle is open for writing the lock file names its holder; Close removes it.
    void heldWhileWritingAndRemovedOnClose_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<bool>("existing");
        QTest::newRow("append") << false << true;
        QTest::newRow("overwrite") << true << true;
        QTest::newRow("overwrite, no file yet") << true << false;
    }
    void heldWhileWritingAndRemovedOnClose() {
        QFETCH(bool, overwrite);
        QFETCH(bool, existing);
        const QString path = Path(QString("held%1%2.tbl").arg(overwrite).arg(existing));
        if (existing) QVERIFY(WriteBytes(path, "viejo\r\n"));
        TextFile file;
        QCOMPARE(OpenResultsFile(file, overwrite, Std(path)), IoCode::Ok);
        const QByteArray text = ReadBytes(path + ".lock");
        QVERIFY2(text.contains("host=" + HostName() + "\n"), text);
        QVERIFY2(text.contains("pid=" + QByteArray::number(::getpid()) + "\n"), text);
        QVERIFY2(
            text.contains("\nuser=") && text.contains("\nprogram=") && text.contains("\ntime="),
            text);
        QCOMPARE(file.Write("nuevo\r\n"), IoCode::Ok);
        QCOMPARE(file.Close(), IoCode::Ok);
        QVERIFY(!QFile::exists(path + ".lock"));
        QCOMPARE(ReadBytes(path),
                 QByteArray(existing && !overwrite ? "viejo\r\nnuevo\r\n" : "nuevo\r\n"));
        QCOMPARE(file.TookOverLockFile(), false);
    }

    // A lock file another program holds: the save waits its 5 s and is refused with nothing
    // written; one that a dead program left is taken over, and the examiner is told only when
    // it came from another PC (whose save may have been cut short).
    void lockFileLeftStanding_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("secondsOld");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("toldOfTakeOver");
        const QByteArray here = HostName();
        const long long now = ::time(nullptr);
        QTest::newRow("this PC, a process that is gone")
            << LockText(here, EndedProcess(), now) << 0 << IoCode::Ok << false;
        QTest::newRow("this PC, a process that lives")
            << LockText(here, ::getpid(), now) << 0 << IoCode::FileInUse << false;
        // Its number may have been given to another process since.
        QTest::newRow("this PC, a process that lives, an hour old")
            << LockText(here, ::getpid(), now - 3600) << 3600 << IoCode::Ok << true;
        QTest::newRow("another PC, just made")
            << LockText("otro-pc", 4242, now) << 0 << IoCode::FileInUse << false;
        QTest::newRow("another PC, a minute old")
            << LockText("otro-pc", 4242, now - 60) << 60 << IoCode::FileInUse << false;
        QTest::newRow("another PC, an hour old")
            << LockText("otro-pc", 4242, now - 3600) << 3600 << IoCode::Ok << true;
        QTest::newRow("another PC's clock behind, file new on the server")
            << LockText("otro-pc", 4242, now - 3600) << 0 << IoCode::FileInUse << false;
        QTest::newRow("no text, nobody holds it") << QByteArray() << 0 << IoCode::Ok << false;
    }
    void lockFileLeftStanding() {
        QFETCH(QByteArray, text);
        QFETCH(int, secondsOld);
        QFETCH(int, expected);
        QFETCH(bool, toldOfTakeOver);
        for (const bool overwrite : {false, true}) {
            const QString path = Path(QString("left%1.tbl").arg(overwrite));
            QVERIFY(WriteBytes(path, "viejo\r\n"));
            QVERIFY(WriteBytes(path + ".lock", text));
            QVERIFY(MakeOld(path + ".lock", secondsOld));
            TextFile file;
            QElapsedTimer timer;
            timer.start();
            const int opened = OpenResultsFile(file, overwrite, Std(path));
            const qint64 took = timer.elapsed();
            QCOMPARE(opened, expected);
            if (expected == IoCode::FileInUse) {
                QVERIFY2(took >= 4900 && took < 8000, qPrintable(QString::number(took)));
                QCOMPARE(ReadBytes(path + ".lock"), text);
                QCOMPARE(ReadBytes(path), QByteArray("viejo\r\n"));
                QVERIFY(QFile::remove(path + ".lock"));
                continue;
            }
            QVERIFY2(took < 1000, qPrintable(QString::number(took)));
            QCOMPARE(file.TookOverLockFile(), toldOfTakeOver);
            QVERIFY(ReadBytes(path + ".lock").contains("pid=" + QByteArray::number(::getpid())));
            QCOMPARE(file.Write("nuevo\r\n"), IoCode::Ok);
            QCOMPARE(file.Close(), IoCode::Ok);
            QCOMPARE(ReadBytes(path), QByteArray(overwrite ? "nuevo\r\n" : "viejo\r\nnuevo\r\n"));
            // Neither the lock file nor the name it was put aside under stays.
            QCOMPARE(EntriesOf(dir_.path()).filter(QFileInfo(path).fileName() + ".lock"),
                     QStringList());
        }
    }

    // A program that dies while it takes over a lock file leaves it under the name it put it
    // aside under: the next "Sobreescribir" in the folder removes it once its holder is gone or
    // it stood too long, and leaves one whose holder may live (it is about to be put back).
    void lockFileLeftAside_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("secondsOld");
        QTest::addColumn<bool>("removed");
        const long long now = ::time(nullptr);
        QTest::newRow("this PC, a process that is gone")
            << LockText(HostName(), EndedProcess(), now) << 0 << true;
        QTest::newRow("this PC, a process that lives")
            << LockText(HostName(), ::getpid(), now) << 0 << false;
        QTest::newRow("another PC, just made") << LockText("otro-pc", 4242, now) << 0 << false;
        QTest::newRow("another PC, an hour old")
            << LockText("otro-pc", 4242, now - 3600) << 3600 << true;
        QTest::newRow("no text, just made") << QByteArray() << 0 << false;
        QTest::newRow("no text, an hour old") << QByteArray() << 3600 << true;
    }
    void lockFileLeftAside() {
        QFETCH(QByteArray, text);
        QFETCH(int, secondsOld);
        QFETCH(bool, removed);
        const QString path = Path("aparte.tbl");
        const QString aside = path + ".lock.0123456789abcdef";
        // Names that only look alike are another's files.
        const QStringList others{path + ".lock.notatoken", path + ".lock.0123456789abcde"};
        QVERIFY(WriteBytes(path, "viejo\r\n"));
        QVERIFY(WriteBytes(aside, text));
        QVERIFY(MakeOld(aside, secondsOld));
        for (const QString& other : others) {
            QVERIFY(WriteBytes(other, LockText(HostName(), EndedProcess(), 0)));
            QVERIFY(MakeOld(other, 3600));
        }
        const SaveOutcome appended = SaveRecordToFile(Std(path), false, "otro\r\n");
        QCOMPARE(appended.Code, IoCode::Ok);
        QVERIFY(QFile::exists(aside));
        const SaveOutcome outcome = SaveRecordToFile(Std(path), true, "nuevo\r\n");
        QCOMPARE(outcome.Code, IoCode::Ok);
        QCOMPARE(outcome.TookOverLock, false);
        QCOMPARE(ReadBytes(path), QByteArray("nuevo\r\n"));
        QCOMPARE(QFile::exists(aside), !removed);
        for (const QString& other : others) QVERIFY(QFile::remove(other));
        QFile::remove(aside);
    }

    // A server that still counts the lock file as open when the save ends refuses to remove it
    // for a moment (SMB through gvfs): it is removed all the same, and the saves after it are
    // not refused as "in use" by the lock file their own program left.
    void lockFileRemovedOnceTheServerLetsGo_data() {
        QTest::addColumn<int>("refusals");
        QTest::newRow("once") << 1;
        QTest::newRow("for a moment") << 30;
    }
    void lockFileRemovedOnceTheServerLetsGo() {
        QFETCH(int, refusals);
        const QString path = Path(QString("ocupado%1.tbl").arg(refusals));
        QVERIFY(WriteBytes(path, ""));
        QByteArray output;
        QCOMPARE(
            RunSaver({path, "append", "r", "3"},
                     Shim({"VADOV_SHIM_BUSY_LOCK_FILE=" + QString::number(refusals)}), &output),
            0);
        QCOMPARE(output.split('\n').size(), 4);
        for (const QByteArray& line : output.split('\n').mid(0, 3))
            QVERIFY2(line.startsWith("0 "), line);
        QCOMPARE(ReadBytes(path),
                 SaverRecord("r0", 0) + SaverRecord("r1", 1) + SaverRecord("r2", 2));
        QVERIFY(!QFile::exists(path + ".lock"));
    }

    // The notice reaches the save's outcome, with the save itself done.
    void takeOverToldBySave() {
        const QString path = Path("told.tbl");
        QVERIFY(WriteBytes(path, "viejo\r\n"));
        QVERIFY(WriteBytes(path + ".lock", LockText("otro-pc", 4242, ::time(nullptr) - 3600)));
        QVERIFY(MakeOld(path + ".lock", 3600));
        const SaveOutcome outcome = SaveRecordToFile(Std(path), false, "nuevo\r\n");
        QCOMPARE(outcome.Code, IoCode::Ok);
        QVERIFY(outcome.TookOverLock);
        QCOMPARE(SaveOutcomeText(outcome), std::string());
        QCOMPARE(SaveRecordToFile(Std(path), false, "otro\r\n").TookOverLock, false);
    }
};

QTEST_GUILESS_MAIN(TestResultsLockFile)
#include "tst_results_lock_file.moc"
