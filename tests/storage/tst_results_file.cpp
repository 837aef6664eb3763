// Results files on disk: saving by appending and overwriting, the I/O result codes of failed
// opens, failed writes that must leave an appended file as it was, and large files.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QtTest>
#include <csignal>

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

// A run whose times depend on seed, all exact in binary and in two decimals.
TTestRun Run(int seed) {
    TTestRun run;
    for (int n = 0; n < 100; ++n) run.HitTimes[n] = (seed % 7) + n * 0.25;
    run.Correction = -(seed % 5) * 0.5;
    run.PracticeTime = 10 + (seed % 3) * 0.75;
    return run;
}

// Sets a soft resource limit for the life of the object.
class TLimit {
  public:
    TLimit(int resource, rlim_t soft) : resource_(resource) {
        getrlimit(resource_, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = soft;
        ok_ = setrlimit(resource_, &limit) == 0;
    }
    ~TLimit() { setrlimit(resource_, &saved_); }
    bool Ok() const { return ok_; }

  private:
    int resource_;
    rlimit saved_{};
    bool ok_ = false;
};

}  // namespace

class TestResultsFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }
    static std::string Std(const QString& path) { return path.toStdString(); }

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Going past the file size limit must fail the write, not end the process.
        std::signal(SIGXFSZ, SIG_IGN);
    }

    void save_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QByteArray>("kept");  // what stays in front of the new record

        const QByteArray records = Bytes(FormatRecord("uno", Run(1), RecordLayout::Full) +
                                         FormatRecord("dos", Run(2), RecordLayout::Basic));
        const QByteArray junk100(100, 'j');
        const QByteArray junk200(200, 'j');
        QTest::newRow("overwrite replaces the records") << true << records << true << QByteArray();
        QTest::newRow("overwrite creates the file")
            << false << QByteArray() << true << QByteArray();
        QTest::newRow("append adds the last line") << true << records << false << records;
        QTest::newRow("append to an empty file") << true << QByteArray() << false << QByteArray();
        QTest::newRow("append after a trailing byte 26")
            << true << records + "\x1A" << false << records;
        QTest::newRow("append cuts text after a late byte 26")
            << true << records + "\x1A" + junk100 << false << records;
        QTest::newRow("append cuts at the first byte 26 of the last 128 bytes")
            << true << records + "\x1A" + junk100 + "\x1A" << false << records;
        QTest::newRow("a byte 26 before the last 128 bytes stays")
            << true << records + "\x1A" + junk200 << false << records + "\x1A" + junk200;
    }
    void save() {
        QFETCH(bool, exists);
        QFETCH(QByteArray, before);
        QFETCH(bool, overwrite);
        QFETCH(QByteArray, kept);
        const QString path = Path("save.tbl");
        QFile::remove(path);
        if (exists) QVERIFY(WriteBytes(path, before));

        const std::string record = FormatRecord("nuevo", Run(3), RecordLayout::Full);
        SaveOutcome outcome = SaveRecordToFile(Std(path), overwrite, record);
        QCOMPARE(outcome.Code, 0);
        QVERIFY(SaveOutcomeText(outcome).empty());
        QCOMPARE(ReadBytes(path), kept + Bytes(record));
    }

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
        const QStringList entries = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden);

        SaveOutcome outcome =
            SaveRecordToFile(Std(Path(name)), overwrite, FormatRecord("k", {}, RecordLayout::Full));
        QCOMPARE(outcome.Code, code);
        QVERIFY(!outcome.Opened);
        QCOMPARE(QString::fromStdString(SaveOutcomeText(outcome)), message);
        QCOMPARE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden), entries);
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
    }
    void loadFailures() {
        QFETCH(QString, name);
        QFETCH(int, code);
        QDir(dir_.path()).mkpath("subdir");
        std::vector<std::string> texts{"old"};
        QCOMPARE(ListRecordsInFile(Std(Path(name)), texts), code);
        QVERIFY(texts.empty());
        TTestRun run = Run(4);
        QCOMPARE(ReadRecordFromFile(Std(Path(name)), 0, run, RecordLayout::Full), code);
        QCOMPARE(Snapshot(run), Snapshot(Run(4)));
    }

    void tooManyOpenFiles() {
        const QString path = Path("records.tbl");
        QVERIFY(WriteBytes(path, "a\t0,00\r\n"));
        int lowestFree = ::open("/dev/null", O_RDONLY);
        QVERIFY(lowestFree >= 0);
        ::close(lowestFree);
        SaveOutcome outcome;
        int listed = 0;
        {
            TLimit limit(RLIMIT_NOFILE, static_cast<rlim_t>(lowestFree));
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

    void writeFailureOnAFullDevice_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("overwrite") << true;
        QTest::newRow("append") << false;
    }
    void writeFailureOnAFullDevice() {
        QFETCH(bool, overwrite);
        if (!QFileInfo::exists("/dev/full")) QSKIP("this system has no /dev/full");
        SaveOutcome outcome =
            SaveRecordToFile("/dev/full", overwrite, FormatRecord("k", {}, RecordLayout::Full));
        QCOMPARE(outcome.Code, int(IoCode::WriteError));
        QVERIFY(outcome.Opened);
        QCOMPARE(SaveOutcomeText(outcome), WriteFailureText());
    }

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
    }
    void failedAppendLeavesTheFileAsItWas() {
        QFETCH(QByteArray, before);
        QFETCH(int, room);
        const QString path = Path("fail.tbl");
        QVERIFY(WriteBytes(path, before));
        SaveOutcome outcome;
        {
            TLimit limit(RLIMIT_FSIZE, static_cast<rlim_t>(before.size() + room));
            QVERIFY(limit.Ok());
            outcome = SaveRecordToFile(Std(path), false,
                                       FormatRecord("nuevo", Run(3), RecordLayout::Full));
        }
        QCOMPARE(outcome.Code, int(IoCode::WriteError));
        QVERIFY(outcome.Opened);
        QCOMPARE(ReadBytes(path), before);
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

    void savedRecordsLoadInBothEditions() {
        const QString path = Path("both.tbl");
        QCOMPARE(SaveRecordToFile(Std(path), true, FormatRecord("José", Run(1), RecordLayout::Full))
                     .Code,
                 0);
        QCOMPARE(
            SaveRecordToFile(Std(path), false, FormatRecord("b", Run(2), RecordLayout::Basic)).Code,
            0);
        QVERIFY(ReadBytes(path).startsWith("Jos\xE9\t"));

        std::vector<std::string> texts;
        QCOMPARE(ListRecordsInFile(Std(path), texts), 0);
        QCOMPARE(texts, (std::vector<std::string>{"José", "b"}));

        TTestRun run = Run(5);
        QCOMPARE(ReadRecordFromFile(Std(path), 0, run, RecordLayout::Full), 0);
        QCOMPARE(Snapshot(run), Snapshot(Run(1)));
        QCOMPARE(ReadRecordFromFile(Std(path), 1, run, RecordLayout::Full), 0);
        TTestRun basicInFull = Run(2);
        basicInFull.Correction = basicInFull.PracticeTime = 0;
        QCOMPARE(Snapshot(run), Snapshot(basicInFull));

        run = Run(5);
        QCOMPARE(ReadRecordFromFile(Std(path), 0, run, RecordLayout::Basic), 0);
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
            TTextFile file;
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
        QCOMPARE(ReadRecordFromFile(Std(path), count - 1, run, RecordLayout::Full), 0);
        QCOMPARE(Snapshot(run), Snapshot(Run(count - 1)));
    }

    void megabyteLine() {
        // A line with a key of a megabyte, then a line cut inside its times and ended by a
        // field of a megabyte of digits.
        const std::string cutLine = FormatRecord("tras", Run(2), RecordLayout::Full).substr(0, 400);
        const int hugeField =
            static_cast<int>(std::count(cutLine.begin(), cutLine.end(), '\t')) + 1;
        const QByteArray file = QByteArray(1 << 20, 'k') +
                                Bytes(FormatRecord("", Run(1), RecordLayout::Full)) +
                                Bytes(cutLine) + "\t" + QByteArray(1 << 20, '9') + "\r\n";
        const QString path = Path("huge.tbl");
        QVERIFY(WriteBytes(path, file));

        std::vector<std::string> texts;
        QCOMPARE(ListRecordsInFile(Std(path), texts), 0);
        QCOMPARE(texts, (std::vector<std::string>{std::string(19, 'k'), "tras"}));

        TTestRun run;
        QCOMPARE(ReadRecordFromFile(Std(path), 0, run, RecordLayout::Full), 0);
        QCOMPARE(Snapshot(run), Snapshot(Run(1)));

        QCOMPARE(ReadRecordFromFile(Std(path), 1, run, RecordLayout::Full), 0);
        QCOMPARE(run.HitTimes[0], Run(2).HitTimes[0]);
        // The megabyte field is read by its first 254 digits: a number, not out of range.
        QCOMPARE(run.HitTimes[hugeField - 2], ReadNumberField(std::string(254, '9')));
        QVERIFY(run.HitTimes[hugeField - 2] > 1e253);
        // Entries the short line does not reach keep the values of the record read before.
        QCOMPARE(run.HitTimes[99], Run(1).HitTimes[99]);
        QCOMPARE(run.Correction, 0.0);
    }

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

QTEST_GUILESS_MAIN(TestResultsFile)
#include "tst_results_file.moc"
