// One results file shared as a clinic shares it: many programs saving at once, with locks and
// on a file system that keeps none; another program replacing or making the file while a save
// waits or writes, reading it while a save waits, or appending while an overwrite puts its new
// file in place; other users of a group folder and of a sticky folder, files with an ACL and
// with more than one link; programs killed in the middle of "Sobreescribir"; a flush to the
// disk that fails; a folder whose path is about as long as a path can be.

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QProcess>
#include <QtTest>
#include <memory>
#include <vector>

#include "platform/files/text_file.h"
#include "results_file_fixture.h"
#include "storage/events_file.h"
#include "storage/io_error_text.h"
#include "storage/results_format.h"
#include "tests/lock_tool/saver_events.h"

using namespace resultsfile;

namespace {

// Whether another handle waits in the kernel's queue for a lock on the file of that inode.
bool LockWaitedFor(ino_t inode) {
    QFile locks("/proc/locks");
    if (!locks.open(QIODevice::ReadOnly)) return false;
    const QByteArray needle = ":" + QByteArray::number(quint64(inode)) + " ";
    for (const QByteArray& line : locks.readAll().split('\n')) {
        if (line.contains("->") && line.contains(needle)) return true;
    }
    return false;
}

QStringList CopiesIn(const QString& dir) {
    return QDir(dir).entryList({".vadov-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// Runs a program to its end, its output dropped; its exit code, -1 when it did not end.
int Execute(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Kills a process and every process it started, with SIGKILL (a signal to a program that
// started another reaches no further).
void KillTree(pid_t pid) {
    QFile children(QString("/proc/%1/task/%1/children").arg(pid));
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray& child : children.readAll().split(' ')) {
            if (child.trimmed().toInt() > 0) KillTree(child.trimmed().toInt());
        }
    }
    ::kill(pid, SIGKILL);
}

// Two examiners of one clinic and the clinic's group, as numbers that no account of the
// machine has: the tests run programs with these ids and give files to them without adding
// anything to the system's user and group databases.
struct Clinic {
    uid_t Owner = 0;
    uid_t Other = 0;
    gid_t Group = 0;
};

bool IdIsFree(unsigned id) { return !::getpwuid(id) && !::getgrgid(id); }

// Three consecutive free ids above the range the system hands out to accounts.
Clinic FreeIds() {
    for (unsigned id = 61000; id < 65000; id += 3) {
        if (IdIsFree(id) && IdIsFree(id + 1) && IdIsFree(id + 2)) {
            return {id + 1, id + 2, id};
        }
    }
    return {};
}

const Clinic kClinic = FreeIds();
const uid_t kOwner = kClinic.Owner;
const uid_t kOther = kClinic.Other;

// The saver another user runs, copied to a folder every user can reach: the build tree
// may lie in a folder only its owner can enter (a home folder of mode 700).
class ReachablePrograms {
  public:
    bool Make() {
        if (!folder_.isValid()) return false;
        if (::chmod(qPrintable(folder_.path()), 0755) != 0) return false;
        return Copy(QStringLiteral(VADOV_RESULTS_SAVER), saver_);
    }
    const QString& Saver() const { return saver_; }

  private:
    bool Copy(const QString& from, QString& to) {
        to = folder_.filePath(QFileInfo(from).fileName());
        return QFile::copy(from, to) && ::chmod(qPrintable(to), 0755) == 0;
    }
    QTemporaryDir folder_;
    QString saver_;
};

// Whether this test may act as other users: only root may take other ids.
bool MayActAsOthers() { return ::geteuid() == 0 && kClinic.Group != 0; }

// The command that runs a program as that examiner, a member of the clinic's group and of no
// other, without any of root's rights.
QStringList AsUser(uid_t user) {
    return {"setpriv", QString("--reuid=%1").arg(user), QString("--regid=%1").arg(user),
            QString("--groups=%1").arg(kClinic.Group), "--"};
}

// Runs the saver as another user, from the folder every user can reach.
int RunSaverAs(const ReachablePrograms& programs, uid_t user, const QStringList& arguments) {
    const QStringList command = AsUser(user) + QStringList{programs.Saver()} + arguments;
    return Execute(command.front(), command.mid(1));
}

// Everything of a file besides its text that its owner relies on.
struct Identity {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    QByteArray acl;
    QByteArray note;
    bool operator==(const Identity&) const = default;
};

QByteArray Attribute(const QString& path, const char* name) {
    char value[4096];
    const ssize_t got = ::getxattr(qPrintable(path), name, value, sizeof value);
    return got < 0 ? QByteArray("<none>") : QByteArray(value, static_cast<qsizetype>(got));
}

Identity IdentityOf(const QString& path) {
    struct stat st {};
    Identity identity;
    if (::stat(qPrintable(path), &st) != 0) return identity;
    identity.uid = st.st_uid;
    identity.gid = st.st_gid;
    identity.mode = st.st_mode & 07777;
    identity.links = st.st_nlink;
    identity.acl = Attribute(path, "system.posix_acl_access");
    identity.note = Attribute(path, "user.nota");
    return identity;
}

char* toString(const Identity& identity) {
    return qstrdup(qPrintable(QString("uid %1 gid %2 mode %3 links %4 acl %5 note %6")
                                  .arg(identity.uid)
                                  .arg(identity.gid)
                                  .arg(identity.mode, 0, 8)
                                  .arg(identity.links)
                                  .arg(QString::fromLatin1(identity.acl.toHex()))
                                  .arg(QString::fromLatin1(identity.note))));
}

// What results_saver's "-events" saves left in a results file and its events file, checked
// record by record: each line is a saver's whole record; a line with a block has the events of
// that very save. Returns how many lines have no block and how many blocks no line.
struct Pairing {
    int Lines = 0;
    int Unpaired = 0;
    int Orphans = 0;
};

Pairing CheckEventsOf(const QString& path) {
    Pairing seen;
    const QByteArray results = ReadBytes(path);
    const QByteArray events = ReadBytes(QString::fromStdString(EventsFileName(path.toStdString())));
    const std::vector<std::string_view> lines =
        RecordLines({results.data(), size_t(results.size())});
    const std::vector<EventsBlock> blocks = ParseEventsFile({events.data(), size_t(events.size())});
    const std::vector<int> pairs = PairEventBlocks(lines, blocks);
    std::vector<bool> used(blocks.size());
    seen.Lines = int(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const QByteArray line = QByteArray(lines[l].data(), qsizetype(lines[l].size()));
        const QByteArray key = line.left(line.indexOf('\t'));
        const int i = key.contains('-') ? key.mid(key.indexOf('-') + 1).toInt() : 0;
        if (line + "\r\n" != SaverRecord(QString::fromLatin1(key), i)) {
            QTest::qFail(qPrintable("not a whole record: " + line.left(20)), __FILE__, __LINE__);
            return seen;
        }
        if (pairs[l] < 0) {
            ++seen.Unpaired;
            continue;
        }
        const EventsBlock& block = blocks[size_t(pairs[l])];
        used[size_t(pairs[l])] = true;
        const std::vector<TestEvent> expected = SaverEvents(i);
        bool same = block.Key == key.toStdString() && block.Events.size() == expected.size();
        for (std::size_t e = 0; same && e < expected.size(); ++e) {
            const TestEvent &a = block.Events[e], &b = expected[e];
            same = a.Micros == b.Micros && a.Kind == b.Kind && a.Number == b.Number &&
                   a.Required == b.Required && a.Hit == b.Hit && a.Cause == b.Cause;
        }
        if (!same) {
            QTest::qFail(qPrintable("events of another save: " + key), __FILE__, __LINE__);
            return seen;
        }
    }
    for (bool u : used) seen.Orphans += u ? 0 : 1;
    return seen;
}

bool Chown(const QString& path, uid_t owner) {
    return ::chown(qPrintable(path), owner, kClinic.Group) == 0;
}

}  // namespace

class TestSharedResultsFile : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { ::signal(SIGPIPE, SIG_IGN); }

    // Eight programs save 200 records each into one file at once: every record is a whole line
    // of its own, none is lost or refused, and the line that was there stays first; with locks
    // kept, and on a file system that keeps none (where every record is one write at the real
    // end).
    void manyProgramsSaveAtOnce_data() {
        QTest::addColumn<bool>("locks");
        QTest::newRow("locks kept") << true;
        QTest::newRow("no locks kept") << false;
    }
    void manyProgramsSaveAtOnce() {
        QFETCH(bool, locks);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("datos.tbl");
        const QByteArray first = SaverRecord("primero");
        QVERIFY(WriteBytes(path, first));
        constexpr int kPrograms = 8;
        constexpr int kSaves = 200;
        // With locks, another program lists the file in a loop meanwhile, as "Cargar" does: its
        // shared lock is served in turn with the saves', and none of them is refused.
        QProcess reader;
        if (locks) StartSaver(reader, {path, "list", "lector", "100000"});
        std::vector<std::unique_ptr<QProcess>> savers;
        for (int p = 0; p < kPrograms; ++p) {
            savers.push_back(std::make_unique<QProcess>());
            StartSaver(*savers.back(),
                       {path, "append", QString("p%1-").arg(p), QString::number(kSaves)},
                       locks ? QStringList() : Shim({"VADOV_SHIM_NO_LOCKS=1"}));
        }
        for (auto& saver : savers) {
            QVERIFY(saver->waitForFinished(120000));
            QCOMPARE(saver->exitCode(), 0);
        }
        if (locks) {
            reader.kill();
            reader.waitForFinished();
            const QList<QByteArray> listings = reader.readAllStandardOutput().split('\n');
            QVERIFY(listings.size() > 10);
            for (const QByteArray& listing : listings) {
                if (!listing.isEmpty()) QCOMPARE(listing.split(' ').front(), QByteArray("0"));
            }
        }
        const QList<QByteArray> lines = ReadBytes(path).split('\n');
        QCOMPARE(lines.size(), 1 + kPrograms * kSaves + 1);  // the last is empty, after CR LF
        QCOMPARE(lines.front() + '\n', first);
        QSet<QByteArray> seen;
        for (qsizetype l = 1; l + 1 < lines.size(); ++l) seen.insert(lines[l] + '\n');
        QCOMPARE(seen.size(), kPrograms * kSaves);
        for (int p = 0; p < kPrograms; ++p) {
            for (int i = 0; i < kSaves; ++i) {
                const QByteArray record = SaverRecord(QString("p%1-%2").arg(p).arg(i), i);
                QVERIFY2(seen.contains(record), record.left(12));
            }
        }
    }

    // The same with every save's events: each of the 1,601 records has its own block in the
    // events file, with the events of that save.
    void manyProgramsSaveEventsAtOnce_data() { manyProgramsSaveAtOnce_data(); }
    void manyProgramsSaveEventsAtOnce() {
        QFETCH(bool, locks);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("datos.tbl");
        QCOMPARE(RunSaver({path, "overwrite-events", "primero"}), 0);
        constexpr int kPrograms = 8;
        constexpr int kSaves = 200;
        std::vector<std::unique_ptr<QProcess>> savers;
        for (int p = 0; p < kPrograms; ++p) {
            savers.push_back(std::make_unique<QProcess>());
            StartSaver(*savers.back(),
                       {path, "append-events", QString("p%1-").arg(p), QString::number(kSaves)},
                       locks ? QStringList() : Shim({"VADOV_SHIM_NO_LOCKS=1"}));
        }
        for (auto& saver : savers) {
            QVERIFY(saver->waitForFinished(120000));
            QCOMPARE(saver->exitCode(), 0);
        }
        const Pairing seen = CheckEventsOf(path);
        QCOMPARE(seen.Lines, 1 + kPrograms * kSaves);
        QCOMPARE(seen.Unpaired, 0);
        QCOMPARE(seen.Orphans, 0);
    }

    // Programs killed at any moment of a save with events: both files stay readable, every
    // record is whole, and a record that has a block has the events of its own save. Only a kill
    // between the two files leaves a record without events or events without their record.
    void killedWhileSavingEvents_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("Añadir") << false;
        QTest::newRow("Sobreescribir") << true;
    }
    void killedWhileSavingEvents() {
        QFETCH(bool, overwrite);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("datos.tbl");
        QCOMPARE(RunSaver({path, "overwrite-events", "primero"}), 0);
        int killed = 0;
        for (int round = 0; round < 12; ++round) {
            QProcess saver;
            StartSaver(saver,
                       {path, overwrite ? "overwrite-events" : "append-events",
                        QString("k%1-").arg(round), "30"},
                       Shim({"VADOV_SHIM_SLOW_WRITE_MS=3"}));
            QVERIFY(saver.waitForStarted(5000));
            QTest::qWait(5 + (round * 7) % 45);
            if (saver.state() == QProcess::Running) {
                KillTree(static_cast<pid_t>(saver.processId()));
                ++killed;
            }
            QVERIFY(saver.state() == QProcess::NotRunning || saver.waitForFinished(10000));
            std::vector<std::string> texts;
            QCOMPARE(ListRecordsInFile(path.toStdString(), texts), 0);
            const Pairing seen = CheckEventsOf(path);
            if (QTest::currentTestFailed()) return;
            QVERIFY(seen.Lines >= 1);
            QVERIFY2(
                seen.Unpaired <= killed && seen.Orphans <= killed,
                qPrintable(QString("%1 %2 %3").arg(seen.Unpaired).arg(seen.Orphans).arg(killed)));
        }
        QVERIFY2(killed >= 6, qPrintable(QString::number(killed)));
    }

    // On a file system that keeps no locks, the byte 26 that ends a file's text cannot be cut
    // or moved: the save is refused with its reason, and the file is as it was.
    void noLocksAndAByte26_data() {
        QTest::addColumn<QByteArray>("before");
        const QByteArray records = SaverRecord("uno") + SaverRecord("dos");
        QTest::newRow("a byte 26 at the end") << records + "\x1A";
        QTest::newRow("a byte 26 further back") << records + "\x1A" + QByteArray(300, 'j');
    }
    void noLocksAndAByte26() {
        QFETCH(QByteArray, before);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("datos.tbl");
        QVERIFY(WriteBytes(path, before));
        QByteArray output;
        QCOMPARE(RunSaver({path, "append", "nuevo"}, Shim({"VADOV_SHIM_NO_LOCKS=1"}), &output), 1);
        QCOMPARE(output.split(' ').front().toInt(), int(IoCode::HiddenText));
        QCOMPARE(ReadBytes(path), before);
        QVERIFY(QString::fromStdString(IoErrorText(IoCode::HiddenText)).startsWith("Fin de texto"));
        // The same file where locks are kept takes the record where the listing shows it.
        QCOMPARE(RunSaver({path, "append", "nuevo"}), 0);
        std::vector<std::string> texts;
        QCOMPARE(ListRecordsInFile(path.toStdString(), texts), 0);
        QCOMPARE(texts, (std::vector<std::string>{"uno", "dos", "nuevo"}));
    }

    // Another program replaces the file by a rename while a save waits for the old file's
    // lock: the record lands in the file that the name names now, and the replaced file keeps
    // exactly what the program holding it wrote.
    void fileReplacedWhileASaveWaits_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("append") << false;
        QTest::newRow("overwrite") << true;
    }
    void fileReplacedWhileASaveWaits() {
        QFETCH(bool, overwrite);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("datos.tbl");
        const QByteArray before = SaverRecord("antes");
        QVERIFY(WriteBytes(path, before));
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        struct stat st {};
        QCOMPARE(::fstat(old.handle(), &st), 0);

        QProcess holder;
        QVERIFY(StartHolder(holder, path, 1500, "otro\t5,00"));
        QProcess saver;
        StartSaver(saver, {path, overwrite ? "overwrite" : "append", "nuevo"});
        QTRY_VERIFY_WITH_TIMEOUT(LockWaitedFor(st.st_ino), 3000);

        const QByteArray other = SaverRecord("tercero");
        QVERIFY(WriteBytes(dir.filePath("nuevo-fichero"), other));
        QCOMPARE(::rename(qPrintable(dir.filePath("nuevo-fichero")), qPrintable(path)), 0);

        QVERIFY(saver.waitForFinished(10000));
        QCOMPARE(saver.exitCode(), 0);
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(ReadBytes(path), (overwrite ? QByteArray() : other) + SaverRecord("nuevo"));
        QCOMPARE(old.readAll(), before + "otro\t5,00\r\n");
        QCOMPARE(CopiesIn(dir.path()), QStringList());
    }

    // "Sobreescribir" of a file that did not exist, while another program makes that file and
    // holds its lock before the save's Close: the save waits for that lock and then replaces
    // the other's file, rather than putting its own over it unseen.
    void fileMadeAndLockedBeforeClose() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("datos.tbl");
        const std::string record = FormatRecord("nuevo", Run(2), RecordLayout::Full);
        TextFile file;
        QCOMPARE(file.Create(path.toStdString()), 0);
        QCOMPARE(file.Write(record), 0);

        QVERIFY(WriteBytes(path, "ajeno\t1,00\r\n"));
        QElapsedTimer clock;  // from before the holder takes the lock, which it keeps 800 ms
        clock.start();
        QProcess holder;
        QVERIFY(StartHolder(holder, path, 800, "tarde\t2,00"));
        QCOMPARE(file.Close(), 0);
        const qint64 waited = clock.elapsed();
        QVERIFY2(waited >= 500, qPrintable(QString::number(waited)));
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(ReadBytes(path), Bytes(record));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"datos.tbl"});
    }

    // "Sobreescribir" by another examiner than the file's owner, in a group folder and in a
    // sticky folder, of a file with an ACL, extended attributes and a second link: the file
    // keeps its owner, group, permissions, ACL, attributes and links, and afterwards both
    // examiners go on saving into it.
    void overwriteByAnotherUser_data() {
        QTest::addColumn<QString>("folder");  // "group" or "sticky"
        QTest::addColumn<uid_t>("saver");     // the user who overwrites
        QTest::addColumn<bool>("acl");
        QTest::addColumn<bool>("secondLink");
        QTest::newRow("another user, group folder, ACL") << "group" << kOther << true << false;
        QTest::newRow("another user, sticky folder") << "sticky" << kOther << false << false;
        QTest::newRow("the owner, group folder, ACL") << "group" << kOwner << true << false;
        QTest::newRow("the owner, a second link") << "group" << kOwner << false << true;
    }
    void overwriteByAnotherUser() {
        QFETCH(QString, folder);
        QFETCH(uid_t, saver);
        QFETCH(bool, acl);
        QFETCH(bool, secondLink);
        if (!MayActAsOthers()) QSKIP("only root may run programs as other users");
        ReachablePrograms programs;
        QVERIFY(programs.Make());
        QTemporaryDir base;
        QVERIFY(base.isValid());
        QCOMPARE(::chmod(qPrintable(base.path()), 0755), 0);
        const QString shared = base.filePath("compartida");
        QVERIFY(QDir().mkdir(shared));
        QCOMPARE(::chown(qPrintable(shared), 0, kClinic.Group), 0);
        QCOMPARE(::chmod(qPrintable(shared), folder == "sticky" ? 01777 : 02775), 0);

        const QString path = shared + "/datos.tbl";
        // Longer than the new text, which replaces all of it wherever it is written in place.
        QVERIFY(WriteBytes(path, SaverRecord("antes") + SaverRecord("antes1", 1)));
        QVERIFY(Chown(path, kOwner));
        QCOMPARE(::chmod(qPrintable(path), folder == "sticky" ? 0666 : 0664), 0);
        if (acl) {
            QCOMPARE(Execute("setfacl", {"-m", QString("u:%1:rw-").arg(kOther), path}), 0);
            QCOMPARE(::setxattr(qPrintable(path), "user.nota", "clínica", 8, 0), 0);
        }
        const QString link = shared + "/copia.tbl";
        if (secondLink) QCOMPARE(::link(qPrintable(path), qPrintable(link)), 0);
        const Identity before = IdentityOf(path);
        QVERIFY(before.uid != 0);

        QCOMPARE(RunSaverAs(programs, saver, {path, "overwrite", "nuevo"}), 0);
        QCOMPARE(ReadBytes(path), SaverRecord("nuevo"));
        QCOMPARE(IdentityOf(path), before);
        if (secondLink) QCOMPARE(ReadBytes(link), SaverRecord("nuevo"));
        QCOMPARE(CopiesIn(shared), QStringList());

        // Both go on saving into the file.
        QCOMPARE(RunSaverAs(programs, kOwner, {path, "append", "ana"}), 0);
        QCOMPARE(RunSaverAs(programs, kOther, {path, "append", "luis"}), 0);
        QCOMPARE(ReadBytes(path), SaverRecord("nuevo") + SaverRecord("ana") + SaverRecord("luis"));
        QCOMPARE(IdentityOf(path), before);
    }

    // A sticky folder that lets this program give a new file the old one's owner but refuses
    // to put it in the place of a file of another user (root without the right to pass the
    // sticky rule): the text is replaced in place, and the file stays its owner's.
    void stickyFolderRefusesTheReplacement() {
        if (!MayActAsOthers()) QSKIP("only root may give files to other users");
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString sticky = base.filePath("pegajosa");
        QVERIFY(QDir().mkdir(sticky));
        QVERIFY(Chown(sticky, kOther));  // the folder is no more this program's than the file
        QCOMPARE(::chmod(qPrintable(sticky), 01777), 0);
        const QString path = sticky + "/datos.tbl";
        // Longer than the new text: what is left of it after the new text must go.
        QVERIFY(WriteBytes(path, SaverRecord("antes") + SaverRecord("antes1", 1)));
        QVERIFY(Chown(path, kOwner));
        QCOMPARE(::chmod(qPrintable(path), 0666), 0);
        const Identity before = IdentityOf(path);
        SaveOutcome outcome;
        {
            NoOverride asAUser(CAP_FOWNER);
            QVERIFY(asAUser.Active());
            outcome = SaveRecordToFile(path.toStdString(), true,
                                       FormatRecord("nuevo", Run(2), RecordLayout::Full));
        }
        QCOMPARE(outcome.Code, 0);
        QCOMPARE(ReadBytes(path), Bytes(FormatRecord("nuevo", Run(2), RecordLayout::Full)));
        QCOMPARE(IdentityOf(path), before);
        QCOMPARE(CopiesIn(sticky), QStringList());
    }

    // A program killed at any moment of "Sobreescribir" leaves the file with its old text or
    // the new one, never a mix, and no copy of the text that stays: where the new file has no
    // name until it is complete, hardly any; where it has one, one for nearly every kill; the
    // next save into the folder removes those that no program holds once they are a minute
    // old. Where the folder takes no new file, the text is replaced in place, and a kill
    // leaves the old or the new, and no copy.
    void killedDuringOverwrite_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("new file without a name") << "unnamed";
        QTest::newRow("new file with a name") << "named";
        QTest::newRow("folder that takes no new file") << "inplace";
    }
    void killedDuringOverwrite() {
        QFETCH(QString, kind);
        const bool inPlace = kind == "inplace";
        if (inPlace && !MayActAsOthers()) QSKIP("only root may run programs as other users");
        ReachablePrograms programs;
        if (inPlace) QVERIFY(programs.Make());
        QTemporaryDir base;
        QVERIFY(base.isValid());
        QCOMPARE(::chmod(qPrintable(base.path()), 0755), 0);
        const QString root = base.filePath("carpeta");
        QVERIFY(QDir().mkdir(root));
        const QString path = root + "/datos.tbl";
        QByteArray old;
        for (int i = 0; i < 20; ++i) old += SaverRecord(QString("viejo%1").arg(i), i);
        QVERIFY(WriteBytes(path, old));
        if (inPlace) {
            // The examiner owns the file, not the folder.
            QVERIFY(Chown(path, kOther));
            QCOMPARE(::chmod(qPrintable(root), 0755), 0);
        }
        const QByteArray fresh = SaverRecord("nuevo");
        QStringList env{"VADOV_SHIM_SLOW_WRITE_MS=40"};
        if (kind == "named") env << "VADOV_SHIM_NO_TMPFILE=1";
        QStringList arguments{path, "overwrite", "nuevo"};
        QString program = QStringLiteral(VADOV_RESULTS_SAVER);
        if (inPlace) {
            arguments = AsUser(kOther).mid(1) +
                        QStringList{"env", "LD_PRELOAD=" + ShimPath(),
                                    "ASAN_OPTIONS=verify_asan_link_order=0"} +
                        env + QStringList{programs.Saver()} + arguments;
            program = "setpriv";
        }
        int killed = 0;
        for (int round = 0; round < 12; ++round) {
            QVERIFY(WriteBytes(path, old));
            QProcess saver;
            if (inPlace) {
                saver.start(program, arguments);
            } else {
                StartSaver(saver, arguments, Shim(env));
            }
            QVERIFY(saver.waitForStarted(5000));
            // The lock file and then the new file are written, each slowly: the kills fall
            // into both.
            QTest::qWait(5 + (round * 13) % 90);
            const bool running = saver.state() == QProcess::Running;
            if (running) {
                KillTree(static_cast<pid_t>(saver.processId()));
                ++killed;
            }
            QVERIFY(saver.state() == QProcess::NotRunning || saver.waitForFinished(10000));
            // One that ended before the kill has saved.
            if (!running) {
                QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
                QCOMPARE(saver.exitCode(), 0);
            }
            // In place, the moment between the write and the cut may leave the new text with
            // the rest of the old behind it.
            const QByteArray now = ReadBytes(path);
            QVERIFY2(now == old || now == fresh || (inPlace && now.startsWith(fresh)),
                     now.left(40));
            if (inPlace) QCOMPARE(CopiesIn(root), QStringList());
        }
        QVERIFY2(killed >= 6, qPrintable(QString::number(killed)));
        // An unnamed new file gets a name only for the moment of the rename: a kill must fall
        // into that moment to leave it, where a named one is left by nearly every kill.
        const QStringList left = CopiesIn(root);
        if (kind == "unnamed") QVERIFY2(left.size() <= 2, qPrintable(left.join(' ')));
        if (kind == "named") QVERIFY2(left.size() >= 3, qPrintable(left.join(' ')));
        if (inPlace) return;

        // What the killed programs left, made a minute old, is removed by the next save; a copy
        // another program still holds, and a copy that is new, are kept.
        const QString held = root + "/.vadov-vivo01";
        const QString recent = root + "/.vadov-nuevo1";
        QVERIFY(WriteBytes(held, "x"));
        QVERIFY(WriteBytes(recent, "x"));
        QProcess holder;  // holds the lock and writes nothing
        holder.start(QStringLiteral(VADOV_LOCK_HOLDER), {held, "30000"});
        QVERIFY(holder.waitForReadyRead(5000));
        QCOMPARE(holder.readLine(), QByteArray("locked\n"));
        const timespec longAgo[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        for (const QString& name : left + QStringList{".vadov-vivo01"}) {
            QCOMPARE(::utimensat(AT_FDCWD, qPrintable(root + "/" + name), longAgo, 0), 0);
        }
        QCOMPARE(RunSaver({path, "overwrite", "nuevo"}, Shim({"VADOV_SHIM_NO_TMPFILE=1"})), 0);
        QCOMPARE(ReadBytes(path), fresh);
        QCOMPARE(CopiesIn(root), (QStringList{".vadov-nuevo1", ".vadov-vivo01"}));
        holder.kill();
        holder.waitForFinished();
    }

    // A file system that opens no existing file for reading and writing at once (a desktop's
    // gvfs mount): "Añadir" appends through a handle for appending alone and "Sobreescribir"
    // puts a new file in place, and the copies a killed overwrite left are removed there too.
    // What only a rewrite could do (cut a byte 26 at the end, change a file of two links in
    // place) is refused with a message that says why, and changes nothing.
    void noReadWriteOpens_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("file");  // "records", "byte 26" at the end, "linked"
        QTest::addColumn<int>("code");
        QTest::newRow("append") << "append"
                                << "records" << 0;
        QTest::newRow("overwrite") << "overwrite"
                                   << "records" << 0;
        QTest::newRow("append behind a byte 26") << "append"
                                                 << "byte 26" << int(IoCode::NoReadWriteOpen);
        QTest::newRow("overwrite a file of two links") << "overwrite"
                                                       << "linked" << int(IoCode::NoReadWriteOpen);
    }
    void noReadWriteOpens() {
        QFETCH(QString, mode);
        QFETCH(QString, file);
        QFETCH(int, code);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("datos.tbl");
        const QByteArray before =
            SaverRecord("antes") + (file == "byte 26" ? QByteArray("\x1A") : QByteArray());
        QVERIFY(WriteBytes(path, before));
        if (file == "linked") QCOMPARE(::link(qPrintable(path), qPrintable(dir.filePath("b"))), 0);
        // A copy that an overwrite killed long ago left.
        const QString left = dir.filePath(".vadov-muerto");
        QVERIFY(WriteBytes(left, SaverRecord("copia")));
        const timespec longAgo[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, qPrintable(left), longAgo, 0), 0);
        const QStringList entries = EntriesOf(dir.path());
        QByteArray output;
        QCOMPARE(RunSaver({path, mode, "nuevo"}, Shim({"VADOV_SHIM_NO_READ_WRITE=1"}), &output),
                 code == 0 ? 0 : 1);
        QCOMPARE(output.split(' ').value(0), QByteArray::number(code));
        if (code != 0) {
            QCOMPARE(ReadBytes(path), before);
            QCOMPARE(EntriesOf(dir.path()), entries);
            const std::string text = IoErrorText(code);
            QVERIFY2(text.find("no permite modificar ficheros abiertos") != std::string::npos,
                     text.c_str());
            return;
        }
        QCOMPARE(ReadBytes(path),
                 (mode == "append" ? before : QByteArray()) + SaverRecord("nuevo"));
        QCOMPARE(CopiesIn(dir.path()),
                 mode == "overwrite" ? QStringList() : QStringList{".vadov-muerto"});
        QCOMPARE(RunSaver({path, "append", "otro"}, Shim({"VADOV_SHIM_NO_READ_WRITE=1"})), 0);
        QVERIFY(ReadBytes(path).endsWith(SaverRecord("nuevo") + SaverRecord("otro")));
    }

    // Another program reads the file and holds its shared lock: "Sobreescribir", by a new file
    // or in place, and "Añadir" wait in the lock's queue until the reader has done, and the
    // reader finds the old text under the name meanwhile.
    void saveWaitsForAReader_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("secondLink");
        QTest::newRow("overwrite by a new file") << "overwrite" << false;
        QTest::newRow("overwrite in place, a second link") << "overwrite" << true;
        QTest::newRow("append") << "append" << false;
    }
    void saveWaitsForAReader() {
        QFETCH(QString, mode);
        QFETCH(bool, secondLink);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("datos.tbl");
        const QString link = dir.filePath("enlace.tbl");
        const QByteArray before = SaverRecord("antes") + SaverRecord("antes2", 1);
        QVERIFY(WriteBytes(path, before));
        if (secondLink) QCOMPARE(::link(qPrintable(path), qPrintable(link)), 0);
        struct stat st {};
        QCOMPARE(::stat(qPrintable(path), &st), 0);
        TextFile reader;
        QCOMPARE(reader.OpenRead(Std(path)), 0);
        QProcess saver;
        StartSaver(saver, {path, mode, "nuevo"});
        QTRY_VERIFY_WITH_TIMEOUT(LockWaitedFor(st.st_ino), 3000);
        QCOMPARE(ReadBytes(path), before);
        std::string text(before.size() + 1, '\0');
        std::size_t got = 0;
        QCOMPARE(reader.Read(text.data(), text.size(), got), 0);
        QCOMPARE(QByteArray(text.data(), static_cast<qsizetype>(got)), before);
        QCOMPARE(reader.Close(), 0);
        QVERIFY(saver.waitForFinished(10000));
        QCOMPARE(saver.exitCode(), 0);
        QCOMPARE(ReadBytes(path),
                 (mode == "append" ? before : QByteArray()) + SaverRecord("nuevo"));
        if (secondLink) QCOMPARE(ReadBytes(link), ReadBytes(path));
        QCOMPARE(CopiesIn(dir.path()), QStringList());
    }

    // The flush of the written text to the disk fails (EIO: a medium that failed, a server
    // gone): the save is reported as not done, the old file stays byte for byte and no file is
    // left where there was none, and nothing is left beside it.
    void failedFlush_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("file");  // "old", "none", or "linked" (a second link)
        QTest::newRow("overwrite by a new file") << "overwrite"
                                                 << "old";
        QTest::newRow("overwrite where there is no file") << "overwrite"
                                                          << "none";
        QTest::newRow("overwrite in place, a second link") << "overwrite"
                                                           << "linked";
        QTest::newRow("append") << "append"
                                << "old";
    }
    void failedFlush() {
        QFETCH(QString, mode);
        QFETCH(QString, file);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("datos.tbl");
        QByteArray before;
        for (int i = 0; i < 5; ++i) before += SaverRecord(QString("antes%1").arg(i), i);
        if (file != "none") QVERIFY(WriteBytes(path, before));
        if (file == "linked") {
            QCOMPARE(::link(qPrintable(path), qPrintable(dir.filePath("enlace.tbl"))), 0);
        }
        const QStringList entries = EntriesOf(dir.path());
        QByteArray output;
        QCOMPARE(RunSaver({path, mode, "nuevo"}, Shim({"VADOV_SHIM_FSYNC_EIO=1"}), &output), 1);
        QCOMPARE(output.split(' ').value(0), QByteArray::number(IoCode::WriteError));
        QCOMPARE(EntriesOf(dir.path()), entries);
        if (file == "none") {
            QVERIFY(!QFileInfo::exists(path));
        } else {
            QCOMPARE(ReadBytes(path), before);
        }
        if (file == "linked") QCOMPARE(ReadBytes(dir.filePath("enlace.tbl")), before);
    }

    // "Añadir" by another program in the moment an overwrite puts its new file in the old
    // one's place (a rename made slow): the append waits for the old file's lock, which the
    // overwrite keeps until its file is in place, and its record then follows the new one.
    void appendWhileAnOverwritePutsItsFileInPlace() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("datos.tbl");
        QVERIFY(WriteBytes(path, SaverRecord("antes") + SaverRecord("antes2", 1)));
        QProcess overwrite;
        StartSaver(overwrite, {path, "overwrite", "nuevo"},
                   Shim({"VADOV_SHIM_SLOW_RENAME_MS=1500"}));
        // The complete new file has its own name only for the moment of the rename.
        QTRY_VERIFY_WITH_TIMEOUT(!CopiesIn(dir.path()).isEmpty(), 5000);
        const SaveOutcome appended =
            SaveRecordToFile(Std(path), false, SaverRecord("añadido").toStdString());
        QVERIFY(overwrite.waitForFinished(10000));
        QCOMPARE(overwrite.exitCode(), 0);
        QCOMPARE(appended.Code, 0);
        QCOMPARE(ReadBytes(path), SaverRecord("nuevo") + SaverRecord("añadido"));
        QCOMPARE(CopiesIn(dir.path()), QStringList());
    }

    // A folder whose path leaves no room for a longer name beside the file's: "Sobreescribir"
    // works wherever "Añadir" does.
    void pathAsLongAsAPathCanBe_data() {
        QTest::addColumn<bool>("named");
        QTest::newRow("new file without a name") << false;
        QTest::newRow("new file with a name") << true;
    }
    void pathAsLongAsAPathCanBe() {
        QFETCH(bool, named);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const int longest = PATH_MAX - 1;  // characters of a path, without its final zero
        const QString name = "d.tbl";
        QString folder = base.path();
        while (folder.size() + 1 + name.size() < longest) {
            const int room =
                longest - static_cast<int>(folder.size()) - 1 - 1 - static_cast<int>(name.size());
            folder += "/" + QString(std::min(room, 200), 'c');
        }
        const QString path = folder + "/" + name;
        QCOMPARE(path.size(), longest);
        QVERIFY(QDir().mkpath(folder));
        const QStringList env = named ? Shim({"VADOV_SHIM_NO_TMPFILE=1"}) : QStringList();
        QCOMPARE(RunSaver({path, "overwrite", "primero"}, env), 0);  // no file yet
        QCOMPARE(RunSaver({path, "append", "segundo"}, env), 0);
        QCOMPARE(RunSaver({path, "overwrite", "tercero"}, env), 0);  // over the file
        QCOMPARE(ReadBytes(path), SaverRecord("tercero"));
        QCOMPARE(CopiesIn(folder), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSharedResultsFile)
#include "tst_shared_results_file.moc"
