// Results files on Windows: saving by appending and overwriting, the I/O result codes of failed
// opens, Windows' devices refused, names beyond the 8-bit code page, another program's
// mandatory lock waited for or refused, an overwrite while another program has the file open,
// an overwrite of a file of two names, the copies a dead program left, and Close's answer given
// before another program gets the lock.

#include <windows.h>

#include <QProcess>
#include <QtTest>

#include "engine/test_run.h"
#include "platform/text_file.h"
#include "storage/io_error_text.h"
#include "storage/results_format.h"

namespace {

QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<cannot open>";
    return file.readAll();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QList<double> Snapshot(const TTestRun& run) {
    QList<double> values(run.HitTimes.begin(), run.HitTimes.end());
    return values << run.Correction << run.PracticeTime;
}

TTestRun Run(int seed) {
    TTestRun run;
    for (int n = 0; n < 100; ++n) run.HitTimes[n] = (seed % 7) + n * 0.25;
    run.Correction = -(seed % 5) * 0.5;
    run.PracticeTime = 10 + (seed % 3) * 0.75;
    return run;
}

// Starts the other program holding the file's lock and waits until it holds it.
bool StartHolder(QProcess& process, const QString& path, int holdMs, const QString& line) {
    process.start(QStringLiteral(VADOV_LOCK_HOLDER), {path, QString::number(holdMs), line});
    if (!process.waitForStarted(10000)) return false;
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(10000)) return false;
    }
    return process.readLine().trimmed() == "locked";
}

}  // namespace

class TestResultsFileWindows : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString Path(const QString& name) const {
        return QDir::toNativeSeparators(dir_.filePath(name));
    }
    static std::string Std(const QString& path) { return path.toUtf8().toStdString(); }
    QStringList Entries() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    }

  private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void save_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QByteArray>("after");
        const QByteArray records = Bytes(FormatRecord("uno", Run(1), RecordLayout::Full) +
                                         FormatRecord("dos", Run(2), RecordLayout::Basic));
        const QByteArray junk100(100, 'j');
        QTest::newRow("overwrite replaces the records")
            << true << records << true << QByteArray() << QByteArray();
        QTest::newRow("overwrite creates the file")
            << false << QByteArray() << true << QByteArray() << QByteArray();
        QTest::newRow("append adds the last line")
            << true << records << false << records << QByteArray();
        QTest::newRow("append to an empty file")
            << true << QByteArray() << false << QByteArray() << QByteArray();
        QTest::newRow("append cuts text after a late byte 26")
            << true << records + "\x1A" + junk100 << false << records << QByteArray();
        QTest::newRow("append to text without a final line end")
            << true << records + "tres\t3,00" << false << records + "tres\t3,00\r\n"
            << QByteArray();
        QTest::newRow("append to text ending in a CR")
            << true << records + "tres\t3,00\r" << false << records + "tres\t3,00\r\n"
            << QByteArray();
        QTest::newRow("append to a lone byte 26")
            << true << QByteArray("\x1A") << false << QByteArray() << QByteArray();
        // A byte 26 more than 128 bytes before the end: the record goes in front of it, and the
        // byte and everything after it stay behind the record.
        const QByteArray junk200(200, 'j');
        QTest::newRow("append in front of an early byte 26")
            << true << records + "\x1A" + junk200 << false << records << "\x1A" + junk200;
        QTest::newRow("append in front of an early byte 26 after a last line without its end")
            << true << records + "tres\t3,00\x1A" + junk200 << false << records + "tres\t3,00\r\n"
            << "\x1A" + junk200;
        QTest::newRow("append in front of a byte 26 that begins the file")
            << true << "\x1A" + junk200 + records << false << QByteArray()
            << "\x1A" + junk200 + records;
        QTest::newRow("overwrite drops an early byte 26")
            << true << records + "\x1A" + junk200 << true << QByteArray() << QByteArray();
    }

    void save() {
        QFETCH(bool, exists);
        QFETCH(QByteArray, before);
        QFETCH(bool, overwrite);
        QFETCH(QByteArray, kept);
        QFETCH(QByteArray, after);
        const QString path = Path("save.tbl");
        QFile::remove(path);
        if (exists) QVERIFY(WriteBytes(path, before));
        const QStringList entries = Entries();
        const std::string record = FormatRecord("nuevo", Run(3), RecordLayout::Full);
        const SaveOutcome outcome = SaveRecordToFile(Std(path), overwrite, record);
        QCOMPARE(outcome.Code, 0);
        QCOMPARE(ReadBytes(path), kept + Bytes(record) + after);
        // Nothing is left beside the file.
        QStringList expected = entries;
        if (!exists) expected = (expected << "save.tbl");
        expected.sort();
        QCOMPARE(Entries(), expected);
    }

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

    // Another program holds Windows' lock for a second: the save waits for it, then keeps what
    // the other appended.
    void saveWaitsForAnotherProgramsLock_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("append") << false;
        QTest::newRow("overwrite") << true;
    }
    void saveWaitsForAnotherProgramsLock() {
        QFETCH(bool, overwrite);
        const QString path = Path("compartido.tbl");
        const QByteArray before = Bytes(FormatRecord("antes", Run(1), RecordLayout::Full));
        QVERIFY(WriteBytes(path, before));
        QProcess other;
        QVERIFY(StartHolder(other, path, 1000, "otro\t5,00"));
        QElapsedTimer clock;
        clock.start();
        const std::string record = FormatRecord("nuevo", Run(2), RecordLayout::Full);
        const SaveOutcome outcome = SaveRecordToFile(Std(path), overwrite, record);
        const qint64 waited = clock.elapsed();
        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(outcome.Code, 0);
        QVERIFY2(waited >= 700, qPrintable(QString::number(waited)));
        QCOMPARE(ReadBytes(path),
                 (overwrite ? QByteArray() : before + "otro\t5,00\r\n") + Bytes(record));
    }

    // Held longer than the wait: saving and loading are refused with code 32 after 5 s, and
    // the file stays as the other left it.
    void refusedWhileAnotherHoldsTheLock_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("append") << "append";
        QTest::newRow("overwrite") << "overwrite";
        QTest::newRow("list") << "list";
    }
    void refusedWhileAnotherHoldsTheLock() {
        QFETCH(QString, operation);
        const QString path = Path("ocupado.tbl");
        const QByteArray before = Bytes(FormatRecord("antes", Run(1), RecordLayout::Full));
        QVERIFY(WriteBytes(path, before));
        QProcess other;
        QVERIFY(StartHolder(other, path, 8000, "otro\t5,00"));
        const QStringList entries = Entries();
        QElapsedTimer clock;
        clock.start();
        int code = 0;
        if (operation == "list") {
            std::vector<std::string> texts;
            code = ListRecordsInFile(Std(path), texts);
        } else {
            const SaveOutcome outcome =
                SaveRecordToFile(Std(path), operation == "overwrite",
                                 FormatRecord("nuevo", Run(2), RecordLayout::Full));
            QVERIFY(!outcome.Opened);
            QCOMPARE(QString::fromStdString(SaveOutcomeText(outcome)),
                     QString("Fichero en uso por otro programa"));
            code = outcome.Code;
        }
        const qint64 waited = clock.elapsed();
        QCOMPARE(code, int(IoCode::FileInUse));
        QVERIFY2(waited >= 4500 && waited < 7500, qPrintable(QString::number(waited)));
        QCOMPARE(Entries(), entries);
        other.kill();
        other.waitForFinished();
        QCOMPARE(ReadBytes(path), before + "otro\t5,00\r\n");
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

    void appendHandleDestroyedWithoutCloseLeavesTheFile_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("late byte 26, cut") << QByteArray("a\t0,00\r\n\x1A");
        QTest::newRow("early byte 26, kept behind") << "a\t0,00\r\n\x1A" + QByteArray(300, 'z');
        QTest::newRow("no line end") << QByteArray("a\t0,00");
    }
    void appendHandleDestroyedWithoutCloseLeavesTheFile() {
        QFETCH(QByteArray, before);
        const QString path = Path("abandoned.tbl");
        QVERIFY(WriteBytes(path, before));
        {
            TTextFile file;
            QCOMPARE(file.OpenAppend(Std(path)), 0);
            QCOMPARE(file.Write("b\t0,00\r\n"), 0);
        }
        QCOMPARE(ReadBytes(path), before);
    }

    void overwriteHandleDestroyedWithoutCloseLeavesTheFile() {
        const QString path = Path("abandoned-overwrite.tbl");
        const QByteArray before = "a\t0,00\r\n";
        QVERIFY(WriteBytes(path, before));
        const QStringList entries = Entries();
        {
            TTextFile file;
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
        TTextFile file;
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
