// Results files on Windows: saving by appending and overwriting, the I/O result codes of failed
// opens, Windows' devices refused, names beyond the 8-bit code page, another program's
// mandatory lock waited for or refused, an overwrite while another program has the file open,
// an overwrite of a file of two names, the copies a dead program left, and Close's answer given
// before another program gets the lock.

#include <windows.h>

#include <QProcess>
#include <QtTest>

#include "results_file_cases.h"

using namespace resultsfile;

class TestResultsFileWindows : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString Path(const QString& name) const {
        return QDir::toNativeSeparators(dir_.filePath(name));
    }
    QStringList Entries() const { return EntriesOf(dir_.path()); }

  private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void save_data() { SaveRows(); }
    void save() { CheckSave(dir_.path(), Path("save.tbl")); }

    void openFailures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<int>("code");
        QTest::newRow("append to a missing file") << QString("missing.tbl") << false << 2;
        QTest::newRow("missing directory, append") << QString("nodir\\x.tbl") << false << 3;
        QTest::newRow("missing directory, overwrite") << QString("nodir\\x.tbl") << true << 3;
        QTest::newRow("directory, append") << QString("subdir") << false << 5;
        QTest::newRow("directory, overwrite") << QString("subdir") << true << 5;
    }
    void openFailures() {
        QFETCH(QString, name);
        QFETCH(bool, overwrite);
        QFETCH(int, code);
        QDir(dir_.path()).mkpath("subdir");
        const QStringList entries = Entries();
        const SaveOutcome outcome =
            SaveRecordToFile(Std(Path(name)), overwrite, FormatRecord("k", {}, RecordLayout::Full));
        QCOMPARE(outcome.Code, code);
        QVERIFY(!outcome.Opened);
        QCOMPARE(Entries(), entries);
    }

    // Windows' device names, whatever the folder, extension or case: refused as the Linux
    // handle refuses devices, without a byte written to them or a file made.
    void devicesRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("CON") << "CON";
        QTest::newRow("nul in a folder") << "__DIR__\\nul";
        QTest::newRow("NUL with an extension") << "NUL.tbl";
        QTest::newRow("COM1") << "COM1";
        QTest::newRow("lpt9 with a space") << "lpt9 .txt";
        QTest::newRow("aux") << "aux";
        QTest::newRow("device namespace") << "\\\\.\\NUL";
    }
    void devicesRefused() {
        QFETCH(QString, name);
        name.replace("__DIR__", QDir::toNativeSeparators(dir_.path()));
        const QStringList entries = Entries();
        for (bool overwrite : {false, true}) {
            const SaveOutcome outcome =
                SaveRecordToFile(Std(name), overwrite, FormatRecord("k", {}, RecordLayout::Full));
            QCOMPARE(outcome.Code, int(IoCode::AccessDenied));
            QVERIFY(!outcome.Opened);
        }
        std::vector<std::string> texts;
        QCOMPARE(ListRecordsInFile(Std(name), texts), int(IoCode::AccessDenied));
        QCOMPARE(Entries(), entries);
    }

    // Names are UTF-16 on Windows: a name beyond Windows-1252 is saved, listed and read under
    // that very name.
    void namesBeyondTheCodePage_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Spanish") << QString::fromUtf8("niño ñandú.tbl");
        QTest::newRow("Greek") << QString::fromUtf8("αβγ.tbl");
        QTest::newRow("Japanese") << QString::fromUtf8("結果.tbl");
    }
    void namesBeyondTheCodePage() {
        QFETCH(QString, name);
        const QString path = Path(name);
        QFile::remove(path);
        QCOMPARE(
            SaveRecordToFile(Std(path), true, FormatRecord("a", Run(1), RecordLayout::Full)).Code,
            0);
        QCOMPARE(
            SaveRecordToFile(Std(path), false, FormatRecord("b", Run(2), RecordLayout::Full)).Code,
            0);
        QVERIFY(Entries().contains(name));
        std::vector<std::string> texts;
        QCOMPARE(ListRecordsInFile(Std(path), texts), 0);
        QCOMPARE(texts, (std::vector<std::string>{"a", "b"}));
        TTestRun run;
        QCOMPARE(ReadRecordFromFile(Std(path), 1, run, RecordLayout::Full), 0);
        QCOMPARE(Snapshot(run), Snapshot(Run(2)));
    }

    void saveWaitsForAnotherProgramsLock_data() { SaveWaitsForLockRows(); }
    void saveWaitsForAnotherProgramsLock() { CheckSaveWaitsForLock(Path("compartido.tbl")); }

    void refusedWhileAnotherHoldsTheLock_data() { RefusedWhileLockedRows(); }
    void refusedWhileAnotherHoldsTheLock() {
        CheckRefusedWhileLocked(dir_.path(), Path("ocupado.tbl"));
    }

    // Another program has the file open for reading without letting it be deleted (as most
    // viewers open files): Windows will not put a new file in its place, so the overwrite
    // writes the new text into the file itself.
    void overwriteWhileAnotherProgramHasTheFileOpen() {
        const QString path = Path("abierto.tbl");
        QVERIFY(WriteBytes(path, Bytes(FormatRecord("viejo", Run(1), RecordLayout::Full))));
        QFile viewer(path);
        QVERIFY(viewer.open(QIODevice::ReadOnly));
        const QStringList entries = Entries();
        const std::string record = FormatRecord("nuevo", Run(2), RecordLayout::Full);
        const SaveOutcome outcome = SaveRecordToFile(Std(path), true, record);
        QCOMPARE(outcome.Code, 0);
        QCOMPARE(viewer.readAll(), Bytes(record));
        viewer.close();
        QCOMPARE(ReadBytes(path), Bytes(record));
        QCOMPARE(Entries().join(' '), entries.join(' '));
    }

    // A read-only file is not overwritten nor appended to, and stays as it was.
    void readOnlyFileRefused() {
        const QString path = Path("solo-lectura.tbl");
        const QByteArray before = Bytes(FormatRecord("viejo", Run(1), RecordLayout::Full));
        QVERIFY(WriteBytes(path, before));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
        const QStringList entries = Entries();
        for (bool overwrite : {false, true}) {
            const SaveOutcome outcome = SaveRecordToFile(
                Std(path), overwrite, FormatRecord("nuevo", Run(2), RecordLayout::Full));
            QCOMPARE(outcome.Code, int(IoCode::AccessDenied));
        }
        QCOMPARE(ReadBytes(path), before);
        QCOMPARE(Entries(), entries);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    }

    void appendHandleDestroyedWithoutCloseLeavesTheFile_data() { AbandonedAppendRows(); }
    void appendHandleDestroyedWithoutCloseLeavesTheFile() {
        CheckAbandonedAppend(Path("abandoned.tbl"));
    }

    void overwriteHandleDestroyedWithoutCloseLeavesTheFile() {
        const QString path = Path("abandoned-overwrite.tbl");
        const QByteArray before = "a\t0,00\r\n";
        QVERIFY(WriteBytes(path, before));
        const QStringList entries = Entries();
        {
            TextFile file;
            QCOMPARE(file.Create(Std(path)), 0);
            QCOMPARE(file.Write("b\t0,00\r\n"), 0);
        }
        QCOMPARE(ReadBytes(path), before);
        QCOMPARE(Entries(), entries);
    }

    // A file of two names: a new file in its place would leave the other name with the old
    // text, so the overwrite changes the file itself, and both names show the new text.
    void overwriteOfAFileWithTwoNames() {
        const QString path = Path("enlazado.tbl");
        const QString other = Path("otro-nombre.tbl");
        QFile::remove(path);
        QFile::remove(other);
        QVERIFY(WriteBytes(path, Bytes(FormatRecord("viejo", Run(1), RecordLayout::Full) +
                                       FormatRecord("viejo2", Run(2), RecordLayout::Full))));
        QVERIFY(::CreateHardLinkW(reinterpret_cast<const wchar_t*>(other.utf16()),
                                  reinterpret_cast<const wchar_t*>(path.utf16()), nullptr));
        const QStringList entries = Entries();
        const std::string record = FormatRecord("nuevo", Run(3), RecordLayout::Full);
        QCOMPARE(SaveRecordToFile(Std(path), true, record).Code, 0);
        QCOMPARE(ReadBytes(path), Bytes(record));
        QCOMPARE(ReadBytes(other), Bytes(record));
        QCOMPARE(Entries(), entries);
        // Appending after it reaches both names too.
        const std::string more = FormatRecord("otro", Run(4), RecordLayout::Full);
        QCOMPARE(SaveRecordToFile(Std(other), false, more).Code, 0);
        QCOMPARE(ReadBytes(path), Bytes(record + more));
    }

    // Copies that programs which died while overwriting left beside a file: the next overwrite
    // in that directory removes those a minute old that no program has open, and leaves a
    // fresh one and one that is open.
    void overwriteRemovesStaleCopies() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto at = [&](const QString& name) {
            return QDir::toNativeSeparators(dir.filePath(name));
        };
        const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
        for (const QString name : {".vadov-1-0.tmp", ".vadov-1-1.tmp.old", ".vadov-2-0.tmp",
                                   ".vadov-3-0.tmp", "vadov-4-0.tmp"}) {
            QVERIFY(WriteBytes(at(name), "copia"));
            if (name != ".vadov-2-0.tmp") {
                QFile file(at(name));
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
            }
        }
        QFile held(at(".vadov-3-0.tmp"));
        QVERIFY(held.open(QIODevice::ReadOnly));
        QVERIFY(WriteBytes(at("r.tbl"), "viejo\t0,00\r\n"));
        const std::string record = FormatRecord("nuevo", Run(1), RecordLayout::Full);
        QCOMPARE(SaveRecordToFile(Std(at("r.tbl")), true, record).Code, 0);
        QCOMPARE(ReadBytes(at("r.tbl")), Bytes(record));
        held.close();
        QStringList left =
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        QCOMPARE(left, (QStringList{".vadov-2-0.tmp", ".vadov-3-0.tmp", "r.tbl", "vadov-4-0.tmp"}));
    }

    // Close answers while this handle still holds the lock: another program waiting for it
    // gets it only after Close, finds the whole record in place and appends after it, and
    // nothing this handle does after that changes the file.
    void closeAnswersBeforeTheLockGoes_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("at the end") << QByteArray("antes\t1,00\r\n") << QByteArray();
        const QByteArray hidden = "\x1A" + QByteArray(200, 'h');
        QTest::newRow("in front of an early byte 26") << "antes\t1,00\r\n" + hidden << hidden;
    }
    void closeAnswersBeforeTheLockGoes() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString path = Path("cierre.tbl");
        QVERIFY(WriteBytes(path, before));
        const std::string record = FormatRecord("nuevo", Run(2), RecordLayout::Full);
        TextFile file;
        QCOMPARE(file.OpenAppend(Std(path)), 0);
        QCOMPARE(file.Write(record), 0);
        QProcess other;
        other.start(QStringLiteral(VADOV_LOCK_HOLDER), {path, "0", "otro\t5,00"});
        QVERIFY(other.waitForStarted(10000));
        // The other program waits while this handle is open.
        QVERIFY(!other.waitForReadyRead(500));
        QVERIFY(file.IsOpen());
        QCOMPARE(file.Close(), 0);
        QVERIFY(!file.IsOpen());
        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(other.readAll().trimmed(), QByteArray("locked"));
        QCOMPARE(ReadBytes(path), "antes\t1,00\r\n" + Bytes(record) + after + "otro\t5,00\r\n");
        // Closed is closed: a second Close changes nothing.
        QVERIFY(file.Close() != 0);
        QCOMPARE(ReadBytes(path), "antes\t1,00\r\n" + Bytes(record) + after + "otro\t5,00\r\n");
    }
};

QTEST_GUILESS_MAIN(TestResultsFileWindows)
#include "tst_results_file_win.moc"
