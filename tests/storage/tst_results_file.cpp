// Results files on disk: saving by appending and overwriting, the I/O result codes of failed
// opens, failed writes that must leave the file as it was, pipes and devices refused, another
// program's lock waited for or refused, absurd numbers saved back, and large files.

#include <QRegularExpression>
#include <QtTest>
#include <cmath>
#include <csignal>

#include "engine/test_run.h"
#include "platform/files/text_file.h"
#include "results_file_fixture.h"
#include "storage/io_error_text.h"
#include "storage/results_format.h"

using namespace resultsfile;

// QtTest runs the private slots in the order they are declared, and each slot whose name ends in
// _data supplies the rows for the slot it is named after. Most tests work in the one folder dir_,
// which lasts for the whole run, so files left by one test or row are still there for the next.
// Tests therefore use file names of their own, write the starting content afresh, and take a
// listing of the folder before the save when they need to show that nothing was added.
class TestResultsFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }

  private slots:
    // With the signal ignored, a write past RLIMIT_FSIZE returns an error that the storage code
    // can report. The tests that set that limit depend on this having run first.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Going past the file size limit must fail the write, not end the process.
        std::signal(SIGXFSZ, SIG_IGN);
    }

    void save_data() { SaveRows(); }
    void save() { CheckSave(dir_.path(), Path("save.tbl")); }

    // A missing file gives code 2 only when appending, because an overwrite creates it; a missing
    // directory gives 3 either way. The names with a wildcard share code 3 with the missing
    // directory.
    void openFailures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("append to a missing file")
            << QString("missing.tbl") << false << 2 << QString("Fichero no encontrado");
        QTest::newRow("missing directory, append")
            << QString("nodir/x.tbl") << false << 3 << QString("Trayectoria no encontrada");
        QTest::newRow("missing directory, overwrite")
            << QString("nodir/x.tbl") << true << 3 << QString("Trayectoria no encontrada");
        QTest::newRow("a file used as a directory")
            << QString("plain/x.tbl") << true << 3 << QString("Trayectoria no encontrada");
        // The file panel's pattern is a name the file system refuses, never a new file.
        QTest::newRow("the panel's pattern, overwrite")
            << QString("*.tbl") << true << 3 << QString("Trayectoria no encontrada");
        QTest::newRow("the panel's pattern, append")
            << QString("*.tbl") << false << 3 << QString("Trayectoria no encontrada");
        QTest::newRow("a question mark, overwrite")
            << QString("dato?.tbl") << true << 3 << QString("Trayectoria no encontrada");
        // A directory opened as a file gives 5, a code whose message is only its number, padded
        // with spaces. The text must match to the space.
        QTest::newRow("directory, append")
            << QString("subdir") << false << 5 << QString::fromUtf8("Error número    5");
        QTest::newRow("directory, overwrite")
            << QString("subdir") << true << 5 << QString::fromUtf8("Error número    5");
    }
    void openFailures() {
        QFETCH(QString, name);
        QFETCH(bool, overwrite);
        QFETCH(int, code);
        QFETCH(QString, message);
        QDir(dir_.path()).mkpath("subdir");
        QVERIFY(WriteBytes(Path("plain"), "x\r\n"));
        // Listed after subdir and plain are made, so the comparison after the save fails if even a
        // hidden temporary file stays behind.
        const QStringList entries = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden);

        // An empty run is enough here: the save has to fail before a byte of the record is
        // written, which is why Opened must stay false below.
        SaveOutcome outcome =
            SaveRecordToFile(Std(Path(name)), overwrite, FormatRecord("k", {}, RecordLayout::Full));
        QCOMPARE(outcome.Code, code);
        QVERIFY(!outcome.Opened);
        QCOMPARE(QString::fromStdString(SaveOutcomeText(outcome)), message);
        QCOMPARE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden), entries);
        // An overwrite aimed at a directory must not leave its new file inside that directory
        // either.
        QCOMPARE(QDir(Path("subdir")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QCOMPARE(ReadBytes(Path("plain")), QByteArray("x\r\n"));
    }

    void loadFailures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::newRow("missing file") << QString("missing.tbl") << 2;
        QTest::newRow("missing directory") << QString("nodir/x.tbl") << 3;
        QTest::newRow("directory") << QString("subdir") << 5;
        // The test creates x.tbl, which both "*.tbl" and "?.tbl" match. Code 3 therefore shows
        // that the pattern is refused as a name and not expanded to the file.
        QTest::newRow("a wildcard that a file matches") << QString("*.tbl") << 3;
        QTest::newRow("a question mark that a file matches") << QString("?.tbl") << 3;
    }
    void loadFailures() {
        QFETCH(QString, name);
        QFETCH(int, code);
        QDir(dir_.path()).mkpath("subdir");
        QVERIFY(WriteBytes(Path("x.tbl"), "a\t0,00\r\n"));
        // The list starts with an entry so that the check for an empty one proves that a failed
        // listing clears what the caller had.
        std::vector<std::string> texts{"old"};
        QCOMPARE(ListRecordsInFile(Std(Path(name)), texts), code);
        QVERIFY(texts.empty());
        // A failed read must leave the caller's run alone. Run(4) gives the same values each time
        // it is called, so a fresh one serves as the expected state.
        TTestRun run = Run(4);
        QCOMPARE(ReadRecordFromFile(Std(Path(name)), 0, run, RecordLayout::Full), code);
        QCOMPARE(Snapshot(run), Snapshot(Run(4)));
    }

    void tooManyOpenFiles() {
        const QString path = Path("records.tbl");
        QVERIFY(WriteBytes(path, "a\t0,00\r\n"));
        // open() returns the lowest free descriptor, so every number below it is in use. Setting
        // RLIMIT_NOFILE to that number leaves none to hand out: if it is 5, only 0 to 4 are
        // allowed and all are taken, and the next open fails with EMFILE.
        int lowestFree = ::open("/dev/null", O_RDONLY);
        QVERIFY(lowestFree >= 0);
        ::close(lowestFree);
        SaveOutcome outcome;
        int listed = 0;
        {
            // Only the two calls under test run inside the block. The comparisons come after it,
            // since reading the file back needs a descriptor too.
            Limit limit(RLIMIT_NOFILE, static_cast<rlim_t>(lowestFree));
            QVERIFY(limit.Ok());
            outcome = SaveRecordToFile(Std(path), false, "b\t0,00\r\n");
            std::vector<std::string> texts;
            listed = ListRecordsInFile(Std(path), texts);
        }
        QCOMPARE(outcome.Code, 4);
        QCOMPARE(QString::fromStdString(SaveOutcomeText(outcome)),
                 QString("Demasiados ficheros abiertos"));
        QCOMPARE(listed, 4);
        QCOMPARE(ReadBytes(path), QByteArray("a\t0,00\r\n"));
    }

    // Pipes, sockets and devices named as results files are refused, without waiting for a
    // pipe's other end or reading a device for ever, and the name still names what it did.
    void nonRegularFilesRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to a device") << "link";
        QTest::newRow("socket") << "socket";
        QTest::newRow("device") << "device";
    }
    // Each row has a temporary folder of its own, because x.tbl is a different kind of node each
    // time.
    void nonRegularFilesRefused() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("x.tbl");
        if (kind == "pipe") QCOMPARE(::mkfifo(qPrintable(path), 0644), 0);
        if (kind == "socket") QVERIFY(MakeSocket(path));
        // The devices are nodes of the test's own: were one replaced, no system device is.
        const QString device = kind == "link" ? dir.filePath("dispositivo") : path;
        if ((kind == "link" || kind == "device") && !MakeFullDeviceNode(device)) {
            QSKIP("device nodes can be made only by root");
        }
        if (kind == "link") QVERIFY(QFile::link(device, path));
        // QDir::System is needed for the listing to show pipes, sockets and device nodes, which
        // QDir leaves out otherwise.
        const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System);

        QElapsedTimer clock;
        clock.start();
        TimeBound bound(20);  // a call that blocks ends the test here
        const std::string record = FormatRecord("k", Run(1), RecordLayout::Full);
        for (bool overwrite : {false, true}) {
            const SaveOutcome outcome = SaveRecordToFile(Std(path), overwrite, record);
            QCOMPARE(outcome.Code, int(IoCode::AccessDenied));
            QVERIFY(!outcome.Opened);
        }
        std::vector<std::string> texts{"old"};
        QCOMPARE(ListRecordsInFile(Std(path), texts), int(IoCode::AccessDenied));
        QVERIFY(texts.empty());
        TTestRun run = Run(4);
        QCOMPARE(ReadRecordFromFile(Std(path), 0, run, RecordLayout::Full),
                 int(IoCode::AccessDenied));
        QCOMPARE(Snapshot(run), Snapshot(Run(4)));
        // Stricter than the 20 second bound above: that one ends a call that never returns, this
        // one fails a refusal that comes only after a wait.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System), entries);
        // The pipe is still a pipe and the device a device: nothing was put in their place.
        struct stat info {};
        // lstat() does not follow links, so a link or a regular file put in the pipe's place would
        // show up as what it is.
        if (kind == "pipe")
            QVERIFY(::lstat(qPrintable(path), &info) == 0 && S_ISFIFO(info.st_mode));
        if (kind == "link" || kind == "device")
            QVERIFY(::lstat(qPrintable(device), &info) == 0 && S_ISCHR(info.st_mode));
    }

    // A failed overwrite (a full file system, or a file size limit where no file system can be
    // made) leaves the old file byte for byte and no new file beside it; where there was no
    // file, none is left.
    void failedOverwriteLeavesTheOldFile_data() {
        QTest::addColumn<bool>("smallFileSystem");
        QTest::addColumn<bool>("exists");
        QTest::newRow("full file system, old file") << true << true;
        QTest::newRow("full file system, no file") << true << false;
        QTest::newRow("size limit, old file") << false << true;
        QTest::newRow("size limit, no file") << false << false;
    }
    // The file system is filled, or the size limit set, only once the old file is in place. The
    // overwrite then finds a complete file to preserve and no room for the new one.
    void failedOverwriteLeavesTheOldFile() {
        QFETCH(bool, smallFileSystem);
        QFETCH(bool, exists);
        const QString root = Path("full");
        QDir().mkpath(root);
        SmallFileSystem fileSystem;
        if (smallFileSystem && !fileSystem.Mount(root)) {
            QSKIP("a tmpfs can be mounted only by root");
        }
        QByteArray before;
        for (int i = 0; i < 20; ++i) before += Bytes(FormatRecord("r", Run(i), RecordLayout::Full));
        const QString path = root + "/datos.tbl";
        // The size limit rows share the plain folder "full": the row with an old file leaves
        // datos.tbl behind, and the next row needs it gone.
        QFile::remove(path);
        if (exists) QVERIFY(WriteBytes(path, before));
        if (smallFileSystem) QVERIFY(FillUp(root + "/relleno"));
        // Taken after the filler file is written, so the filler counts as expected and only a
        // leftover of the save makes a difference.
        const QStringList entries = QDir(root).entryList(QDir::AllEntries | QDir::Hidden);

        SaveOutcome outcome;
        {
            // A full record has 104 fields (see absurdNumbersSavedBack), 103 of them numbers of at
            // least four characters such as "0,00". With the tabs that is over 500 bytes, so a
            // limit of 100 stops the write partway.
            Limit limit(RLIMIT_FSIZE, smallFileSystem ? RLIM_INFINITY : 100);
            QVERIFY(limit.Ok());
            outcome = SaveRecordToFile(Std(path), true,
                                       FormatRecord("nuevo", Run(3), RecordLayout::Full));
        }
        QCOMPARE(outcome.Code, int(IoCode::WriteError));
        // Opened tells this failure from those in openFailures: the file could be opened and the
        // error came later, which also selects the message about writing.
        QVERIFY(outcome.Opened);
        QCOMPARE(SaveOutcomeText(outcome), WriteFailureText());
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden), entries);
        if (exists) QCOMPARE(ReadBytes(path), before);
        QCOMPARE(QFileInfo::exists(path), exists);
    }

    // The new file takes the old one's permissions and owner; a file made anew gets the usual
    // ones.
    void overwriteKeepsPermissions_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("owner only") << 0600;
        QTest::newRow("group reads") << 0640;
        QTest::newRow("all read, group writes") << 0664;
    }
    // Checks two cases in turn: a file that exists, whose mode and owner must carry over to the
    // new content, and a file that does not, which gets the mode the process's umask allows.
    void overwriteKeepsPermissions() {
        QFETCH(int, mode);
        const QString path = Path("permisos.tbl");
        QFile::remove(path);
        QVERIFY(WriteBytes(path, "viejo\t1,00\r\n"));
        // Set with chmod after writing, since the mode given when a file is created is cut down by
        // the umask.
        QCOMPARE(::chmod(qPrintable(path), static_cast<mode_t>(mode)), 0);
        const bool root = ::geteuid() == 0;
        // Only root may give a file to another user, so the owner is checked only when the test
        // runs as root.
        if (root) QCOMPARE(::chown(qPrintable(path), 65534, 65534), 0);
        const std::string record = FormatRecord("nuevo", Run(2), RecordLayout::Full);
        QCOMPARE(SaveRecordToFile(Std(path), true, record).Code, 0);
        QCOMPARE(ReadBytes(path), Bytes(record));
        struct stat st;
        QCOMPARE(::stat(qPrintable(path), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), mode);
        if (root) QCOMPARE(int(st.st_uid), 65534);
        // Files named .vadov-* are the copies an overwrite writes beside the results file; none
        // may remain after a save that succeeded.
        QCOMPARE(QDir(dir_.path()).entryList({".vadov-*"}, QDir::Files | QDir::Hidden),
                 QStringList());

        QFile::remove(path);
        // A fixed umask makes the expected mode independent of the environment: 0666 without the
        // bits of 022 is 0644. The old mask is put back straight after the save, before any check
        // can leave the test.
        const mode_t mask = ::umask(022);
        QCOMPARE(SaveRecordToFile(Std(path), true, record).Code, 0);
        ::umask(mask);
        QCOMPARE(::stat(qPrintable(path), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0644);
    }

    // A directory that takes no new file: a writable file in it is rewritten in place, and put
    // back as it was when the rewriting fails.
    void overwriteInPlaceWhereTheDirectoryRefuses_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QByteArray>("before");
        const QByteArray longer = Bytes(FormatRecord("viejo1", Run(3), RecordLayout::Full) +
                                        FormatRecord("viejo2", Run(4), RecordLayout::Full));
        QTest::newRow("rewritten") << false << QByteArray("viejo\t1,00\r\n");
        // The rest of the old text must go: the file is cut to the new one.
        QTest::newRow("rewritten with a shorter text") << false << longer;
        QTest::newRow("rewriting fails") << true << QByteArray("viejo\t1,00\r\n");
    }
    void overwriteInPlaceWhereTheDirectoryRefuses() {
        QFETCH(bool, fails);
        QFETCH(QByteArray, before);
        // The name gives each row its own folder. The first and last rows both start with 12
        // bytes, so the size alone would not tell them apart: they become cerrado-0-12 and
        // cerrado-1-12.
        const QString root = Path(QString("cerrado-%1-%2").arg(fails).arg(before.size()));
        QVERIFY(QDir().mkpath(root));
        const QString path = root + "/datos.tbl";
        QVERIFY(WriteBytes(path, before));
        struct stat old;
        QCOMPARE(::stat(qPrintable(path), &old), 0);
        // Without write permission on the folder no file can be created, renamed or removed in it,
        // while datos.tbl itself stays writable. The permission is given back after the save so
        // that the temporary folder can be deleted.
        QCOMPARE(::chmod(qPrintable(root), 0555), 0);
        SaveOutcome outcome;
        const std::string record = FormatRecord("nuevo", Run(2), RecordLayout::Full);
        {
            NoOverride asAUser;  // root would pass the directory's permissions by
            // Confirms the precondition: if a file could still be created here, the save would
            // take the usual way and the test would show nothing about rewriting in place.
            QVERIFY(!QFile(root + "/prueba").open(QIODevice::WriteOnly));
            // The limit of 100 lies between the two sizes: the new record does not fit, but the 12
            // bytes of the old text do, so they can be written back while the limit still holds.
            Limit limit(RLIMIT_FSIZE, fails ? 100 : RLIM_INFINITY);
            outcome = SaveRecordToFile(Std(path), true, record);
        }
        ::chmod(qPrintable(root), 0755);
        struct stat now;
        QCOMPARE(::stat(qPrintable(path), &now), 0);
        // The same inode shows that the content was rewritten in the existing file; a new file
        // renamed over it would have another.
        QCOMPARE(now.st_ino, old.st_ino);
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"datos.tbl"});
        if (fails) {
            QCOMPARE(outcome.Code, int(IoCode::WriteError));
            QCOMPARE(ReadBytes(path), before);
        } else {
            QCOMPARE(outcome.Code, 0);
            QCOMPARE(ReadBytes(path), Bytes(record));
        }
    }

    // After a line end is added, the old last record still reads whole and the new one is
    // listed as a line of its own.
    void appendAfterALastLineWithoutLineEnd() {
        const QString path = Path("sin-fin.tbl");
        std::string old = FormatRecord("viejo", Run(1), RecordLayout::Full);
        // Drops the final "\r\n", so the file ends in the middle of a line. Appending without
        // first adding a line end would join both records into one.
        old.resize(old.size() - 2);
        QVERIFY(WriteBytes(path, Bytes(old)));
        QCOMPARE(
            SaveRecordToFile(Std(path), false, FormatRecord("nuevo", Run(2), RecordLayout::Full))
                .Code,
            0);
        std::vector<std::string> texts;
        QCOMPARE(ListRecordsInFile(Std(path), texts), 0);
        QCOMPARE(texts, (std::vector<std::string>{"viejo", "nuevo"}));
        TTestRun run;
        QCOMPARE(ReadRecordFromFile(Std(path), 0, run, RecordLayout::Full), 0);
        QCOMPARE(Snapshot(run), Snapshot(Run(1)));
        QCOMPARE(ReadRecordFromFile(Std(path), 1, run, RecordLayout::Full), 0);
        QCOMPARE(Snapshot(run), Snapshot(Run(2)));
    }

    // Absurd numbers loaded from a file are saved back in the number form of the format.
    void absurdNumbersSavedBack() {
        const QString path = Path("raro.tbl");
        QVERIFY(WriteBytes(path, "raro\t1,00\t-0\t1e308\t1e308\t-0,00\t-0,001\t2,50\r\n"));
        TTestRun run;
        QCOMPARE(ReadRecordFromFile(Std(path), 0, run, RecordLayout::Full), 0);
        // Makes sure that the minus sign of "-0" survived the loading. The "0,00" expected further
        // down is then the work of the formatting and not of the reader.
        QVERIFY(std::signbit(run.HitTimes[0]));
        const std::string record = FormatRecord("k", run, RecordLayout::Full);
        QCOMPARE(SaveRecordToFile(Std(path), true, record).Code, 0);
        const QList<QByteArray> fields = ReadBytes(path).chopped(2).split('\t');
        QCOMPARE(fields.size(), 104);
        // Two decimals after a comma, with no exponent, "inf" or "nan", which a plain conversion
        // of such numbers could produce.
        const QRegularExpression number("^-?[0-9]+,[0-9][0-9]$");
        for (int i = 1; i < fields.size(); ++i) {
            QVERIFY2(number.match(QString::fromLatin1(fields[i])).hasMatch(), fields[i].left(40));
        }
        // The total is worked out again from the times, not copied from the "1,00" in the file:
        // 1e308 + 1e308 is more than a double can hold.
        QCOMPARE(fields[1], QByteArray("0,00"));  // the total overflows
        QCOMPARE(fields[2], QByteArray("0,00"));  // -0
        // 1e308 written out has 309 digits, and ",00" makes 312 characters. Only the leading
        // digits are compared because the double nearest to 1e308 is not exactly that power of
        // ten.
        QVERIFY(fields[3].startsWith("10000000000000000") && fields[3].size() == 312);
        QCOMPARE(fields[5], QByteArray("0,00"));  // -0,00
        QCOMPARE(fields[6], QByteArray("0,00"));  // -0,001
        QCOMPARE(fields[7], QByteArray("2,50"));
    }

    void saveWaitsForAnotherProgramsLock_data() { SaveWaitsForLockRows(); }
    void saveWaitsForAnotherProgramsLock() { CheckSaveWaitsForLock(Path("compartido.tbl")); }

    void refusedWhileAnotherHoldsTheLock_data() { RefusedWhileLockedRows(); }
    void refusedWhileAnotherHoldsTheLock() {
        CheckRefusedWhileLocked(dir_.path(), Path("ocupado.tbl"));
    }

    // The rows combine two conditions: whether a byte 26 ends the visible text, with or without
    // hidden text behind it, and whether the write fails at once or after part of the line has
    // reached the file.
    void failedAppendLeavesTheFileAsItWas_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("room");  // bytes the file may grow before writing fails
        const QByteArray records = Bytes(FormatRecord("uno", Run(1), RecordLayout::Full) +
                                         FormatRecord("dos", Run(2), RecordLayout::Basic));
        QTest::newRow("records, no room") << records << 0;
        QTest::newRow("records, part of a line fits") << records << 40;
        QTest::newRow("trailing byte 26") << records + "\x1A" << 0;
        QTest::newRow("byte 26 and text after it") << records + "\x1A" + QByteArray(60, 'j') << 0;
        QTest::newRow("byte 26, part of a line fits") << records + "\x1A" + "tail" << 40;
        // The record goes in front of an early byte 26; a failure puts the hidden text back.
        QTest::newRow("early byte 26, no room") << records + "\x1A" + QByteArray(300, 'j') << 0;
        QTest::newRow("early byte 26, part fits") << records + "\x1A" + QByteArray(300, 'j') << 40;
    }
    void failedAppendLeavesTheFileAsItWas() {
        QFETCH(QByteArray, before);
        QFETCH(int, room);
        const QString path = Path("fail.tbl");
        QVERIFY(WriteBytes(path, before));
        SaveOutcome outcome;
        {
            // The record, over 500 bytes, fails to fit in every row. Even in the roomiest, where
            // it starts at the early byte 26, it has 301 bytes of old text plus 40 of growth, 341
            // in all. By then old bytes may already be overwritten, so restoring the length alone
            // would not be enough.
            Limit limit(RLIMIT_FSIZE, static_cast<rlim_t>(before.size() + room));
            QVERIFY(limit.Ok());
            outcome = SaveRecordToFile(Std(path), false,
                                       FormatRecord("nuevo", Run(3), RecordLayout::Full));
        }
        QCOMPARE(outcome.Code, int(IoCode::WriteError));
        QVERIFY(outcome.Opened);
        QCOMPARE(ReadBytes(path), before);
    }

    // "Añadir" on a file system that is full: the save is reported as not done and the file
    // is byte for byte as it was. The file fills its last page of the tmpfs, so that the record
    // needs room the file system does not have.
    void appendToAFullFileSystem() {
        const QString root = Path("full-append");
        QDir().mkpath(root);
        SmallFileSystem fileSystem;
        if (!fileSystem.Mount(root)) QSKIP("a tmpfs can be mounted only by root");
        QByteArray before = Bytes(FormatRecord("uno", Run(1), RecordLayout::Full));
        // Pads the file to a whole number of 4096-byte pages. With 600 bytes, for example, fill is
        // 3496: 3494 times 'x' and a line end. The padding needs at least three bytes, and the
        // check below stops the test if the size did not come out even.
        const int fill = 4096 - before.size() % 4096;
        if (fill >= 3) before += QByteArray(fill - 2, 'x') + "\r\n";
        QCOMPARE(before.size() % 4096, 0);
        const QString path = root + "/datos.tbl";
        QVERIFY(WriteBytes(path, before));
        // Must come after datos.tbl is written, which needs the room that the filler takes.
        QVERIFY(FillUp(root + "/relleno"));
        const SaveOutcome outcome =
            SaveRecordToFile(Std(path), false, FormatRecord("nuevo", Run(3), RecordLayout::Full));
        QCOMPARE(outcome.Code, int(IoCode::WriteError));
        QVERIFY(outcome.Opened);
        QCOMPARE(SaveOutcomeText(outcome), WriteFailureText());
        QCOMPARE(ReadBytes(path), before);
    }

    void appendHandleDestroyedWithoutCloseLeavesTheFile_data() { AbandonedAppendRows(); }
    void appendHandleDestroyedWithoutCloseLeavesTheFile() {
        CheckAbandonedAppend(Path("abandoned.tbl"));
    }

    // Saves one record in each layout to the same file and reads them back in the same and in the
    // other layout.
    void savedRecordsLoadInBothEditions() {
        const QString path = Path("both.tbl");
        QCOMPARE(SaveRecordToFile(Std(path), true, FormatRecord("José", Run(1), RecordLayout::Full))
                     .Code,
                 0);
        QCOMPARE(
            SaveRecordToFile(Std(path), false, FormatRecord("b", Run(2), RecordLayout::Basic)).Code,
            0);
        // In the file the "é" is the single byte E9, while the program's strings hold it as UTF-8.
        // The listing below must turn it back.
        QVERIFY(ReadBytes(path).startsWith("Jos\xE9\t"));

        std::vector<std::string> texts;
        QCOMPARE(ListRecordsInFile(Std(path), texts), 0);
        QCOMPARE(texts, (std::vector<std::string>{"José", "b"}));

        TTestRun run = Run(5);
        QCOMPARE(ReadRecordFromFile(Std(path), 0, run, RecordLayout::Full), 0);
        QCOMPARE(Snapshot(run), Snapshot(Run(1)));
        QCOMPARE(ReadRecordFromFile(Std(path), 1, run, RecordLayout::Full), 0);
        // The basic line has no Correction or PracticeTime. Reading it as Full sets both to 0
        // instead of keeping those of the record read just before.
        TTestRun basicInFull = Run(2);
        basicInFull.Correction = basicInFull.PracticeTime = 0;
        QCOMPARE(Snapshot(run), Snapshot(basicInFull));

        run = Run(5);
        QCOMPARE(ReadRecordFromFile(Std(path), 0, run, RecordLayout::Basic), 0);
        // The other way round, the Basic layout ignores both fields even though the line has them,
        // so they keep the values that the run held before the call, here those of Run(5).
        TTestRun fullInBasic = Run(1);
        fullInBasic.Correction = Run(5).Correction;
        fullInBasic.PracticeTime = Run(5).PracticeTime;
        QCOMPARE(Snapshot(run), Snapshot(fullInBasic));
    }

    void hundredThousandRecords() {
        const int count = 100000;
        std::string bytes;
        for (int i = 0; i < count; ++i) {
            bytes += FormatRecord("r" + std::to_string(i), Run(i), RecordLayout::Full);
        }
        const QString path = Path("many.tbl");
        {
            // The file is written in one go, as saving 100000 records one by one would open it
            // each time. The block closes it before it is read.
            TextFile file;
            QCOMPARE(file.Create(Std(path)), 0);
            QCOMPARE(file.Write(bytes), 0);
            QCOMPARE(file.Close(), 0);
        }
        std::vector<std::string> texts;
        QCOMPARE(ListRecordsInFile(Std(path), texts), 0);
        QCOMPARE(texts.size(), std::size_t(count));
        QCOMPARE(texts.front(), std::string("r0"));
        QCOMPARE(texts.back(), "r" + std::to_string(count - 1));

        TTestRun run;
        // Positions count from 0, so the last record is 99999. Comparing its values shows that no
        // line was skipped or counted twice on the way.
        QCOMPARE(ReadRecordFromFile(Std(path), count - 1, run, RecordLayout::Full), 0);
        QCOMPARE(Snapshot(run), Snapshot(Run(count - 1)));
    }

    void megabyteLine() {
        // A line with a key of a megabyte, then a line cut inside its times and ended by a
        // field of a megabyte of digits.
        const std::string cutLine = FormatRecord("tras", Run(2), RecordLayout::Full).substr(0, 400);
        // Index of the field added behind the cut line: with 80 tabs the line holds fields 0 to
        // 80, and the huge one is field 81, which is HitTimes[79]. The 400 characters cannot hold
        // more than 80 tabs, so the last entry, 99, is never reached.
        const int hugeField =
            static_cast<int>(std::count(cutLine.begin(), cutLine.end(), '\t')) + 1;
        const QByteArray file = QByteArray(1 << 20, 'k') +
                                Bytes(FormatRecord("", Run(1), RecordLayout::Full)) +
                                Bytes(cutLine) + "\t" + QByteArray(1 << 20, '9') + "\r\n";
        const QString path = Path("huge.tbl");
        QVERIFY(WriteBytes(path, file));

        std::vector<std::string> texts;
        QCOMPARE(ListRecordsInFile(Std(path), texts), 0);
        // The listing shows only the first 19 characters of a key, however long it is in the file.
        QCOMPARE(texts, (std::vector<std::string>{std::string(19, 'k'), "tras"}));

        TTestRun run;
        QCOMPARE(ReadRecordFromFile(Std(path), 0, run, RecordLayout::Full), 0);
        QCOMPARE(Snapshot(run), Snapshot(Run(1)));

        QCOMPARE(ReadRecordFromFile(Std(path), 1, run, RecordLayout::Full), 0);
        QCOMPARE(run.HitTimes[0], Run(2).HitTimes[0]);
        // The megabyte field is read by its first 254 digits: a number, not out of range.
        QCOMPARE(run.HitTimes[hugeField - 2], ReadNumberField(std::string(254, '9')));
        // 254 nines are just under 1e254, well within a double's range, whereas the whole megabyte
        // of digits would overflow.
        QVERIFY(run.HitTimes[hugeField - 2] > 1e253);
        // Entries the short line does not reach keep the values of the record read before.
        QCOMPARE(run.HitTimes[99], Run(1).HitTimes[99]);
        // Correction does not follow the rule for the times: when the line ends before it, it
        // becomes 0.
        QCOMPARE(run.Correction, 0.0);
    }

    // An empty file lists no records, yet reading record 0 succeeds and acts like a line with no
    // fields: the times keep what the run held, while Correction and PracticeTime become 0.
    void zeroByteFile() {
        const QString path = Path("empty.tbl");
        QVERIFY(WriteBytes(path, QByteArray()));
        std::vector<std::string> texts{"old"};
        QCOMPARE(ListRecordsInFile(Std(path), texts), 0);
        QVERIFY(texts.empty());
        TTestRun run = Run(1);
        QCOMPARE(ReadRecordFromFile(Std(path), 0, run, RecordLayout::Full), 0);
        TTestRun expected = Run(1);
        expected.Correction = expected.PracticeTime = 0;
        QCOMPARE(Snapshot(run), Snapshot(expected));
    }
};

// Provides main() with a QCoreApplication, so the tests need no display. The .moc file has to be
// included below because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestResultsFile)
#include "tst_results_file.moc"
