// Results files on Windows: saving by appending and overwriting, the I/O result codes of failed
// opens, Windows' devices refused, names beyond the 8-bit code page, another program's
// mandatory lock waited for or refused, an overwrite while another program has the file open,
// and the attributes an overwrite keeps.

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
        const QByteArray records = Bytes(FormatRecord("uno", Run(1), RecordLayout::Full) +
                                         FormatRecord("dos", Run(2), RecordLayout::Basic));
        const QByteArray junk100(100, 'j');
        QTest::newRow("overwrite replaces the records") << true << records << true << QByteArray();
        QTest::newRow("overwrite creates the file")
            << false << QByteArray() << true << QByteArray();
        QTest::newRow("append adds the last line") << true << records << false << records;
        QTest::newRow("append to an empty file") << true << QByteArray() << false << QByteArray();
        QTest::newRow("append cuts text after a late byte 26")
            << true << records + "\x1A" + junk100 << false << records;
        QTest::newRow("append to text without a final line end")
            << true << records + "tres\t3,00" << false << records + "tres\t3,00\r\n";
        QTest::newRow("append to text ending in a CR")
            << true << records + "tres\t3,00\r" << false << records + "tres\t3,00\r\n";
        QTest::newRow("append to a lone byte 26")
            << true << QByteArray("\x1A") << false << QByteArray();
    }
    void save() {
        QFETCH(bool, exists);
        QFETCH(QByteArray, before);
        QFETCH(bool, overwrite);
        QFETCH(QByteArray, kept);
        const QString path = Path("save.tbl");
        QFile::remove(path);
        if (exists) QVERIFY(WriteBytes(path, before));
        const QStringList entries = Entries();
        const std::string record = FormatRecord("nuevo", Run(3), RecordLayout::Full);
        const SaveOutcome outcome = SaveRecordToFile(Std(path), overwrite, record);
        QCOMPARE(outcome.Code, 0);
        QCOMPARE(ReadBytes(path), kept + Bytes(record));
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

    void appendHandleDestroyedWithoutCloseLeavesTheFile() {
        const QString path = Path("abandoned.tbl");
        const QByteArray before = "a\t0,00\r\n\x1A";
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
};

QTEST_GUILESS_MAIN(TestResultsFileWindows)
#include "tst_results_file_win.moc"
