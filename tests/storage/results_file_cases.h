#pragma once

// The cases that the results-file handle of every system must pass alike, written once for the
// test of each system's handle: saving by appending and overwriting around byte 26 and line
// ends, another program's lock waited for or refused, and an append handle destroyed without
// Close. Each case is a table (the *Rows function, called from a test's _data slot) and a check
// (called from the test slot itself, where QFETCH reads the row).

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>
#include <string>
#include <vector>

#include "engine/test_run.h"
#include "file_bytes.h"
#include "platform/files/text_file.h"
#include "storage/io_error_text.h"
#include "storage/results_format.h"

namespace resultsfile {

using filebytes::Bytes;
using filebytes::ReadBytes;
using filebytes::WriteBytes;

inline QList<double> Snapshot(const TTestRun& run) {
    QList<double> values(run.HitTimes.begin(), run.HitTimes.end());
    return values << run.Correction << run.PracticeTime;
}

// A run whose times depend on seed, all exact in binary and in two decimals.
inline TTestRun Run(int seed) {
    TTestRun run;
    for (int n = 0; n < 100; ++n) run.HitTimes[n] = (seed % 7) + n * 0.25;
    run.Correction = -(seed % 5) * 0.5;
    run.PracticeTime = 10 + (seed % 3) * 0.75;
    return run;
}

// The path as the storage functions take it (UTF-8).
inline std::string Std(const QString& path) { return path.toUtf8().toStdString(); }

// Everything in a directory, hidden and system entries too.
inline QStringList EntriesOf(const QString& directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Starts the other program holding the file's lock and waits until it holds it.
inline bool StartHolder(QProcess& process, const QString& path, int holdMs, const QString& line) {
    process.start(QStringLiteral(VADOV_LOCK_HOLDER), {path, QString::number(holdMs), line});
    if (!process.waitForStarted(10000)) return false;
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(10000)) return false;
    }
    return process.readLine().trimmed() == "locked";
}

inline void SaveRows() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QByteArray>("kept");   // what stays in front of the new record
    QTest::addColumn<QByteArray>("after");  // what stays behind it

    const QByteArray records = Bytes(FormatRecord("uno", Run(1), RecordLayout::Full) +
                                     FormatRecord("dos", Run(2), RecordLayout::Basic));
    const QByteArray junk100(100, 'j');
    const QByteArray junk200(200, 'j');
    QTest::newRow("overwrite replaces the records")
        << true << records << true << QByteArray() << QByteArray();
    QTest::newRow("overwrite creates the file")
        << false << QByteArray() << true << QByteArray() << QByteArray();
    QTest::newRow("overwrite drops an early byte 26")
        << true << records + "\x1A" + junk200 << true << QByteArray() << QByteArray();
    QTest::newRow("append adds the last line")
        << true << records << false << records << QByteArray();
    QTest::newRow("append to an empty file")
        << true << QByteArray() << false << QByteArray() << QByteArray();
    QTest::newRow("append after a trailing byte 26")
        << true << records + "\x1A" << false << records << QByteArray();
    QTest::newRow("append cuts text after a late byte 26")
        << true << records + "\x1A" + junk100 << false << records << QByteArray();
    QTest::newRow("append cuts at the first byte 26 of the last 128 bytes")
        << true << records + "\x1A" + junk100 + "\x1A" << false << records << QByteArray();
    // The window's edge: 128 bytes from the end is inside it, 129 outside.
    QTest::newRow("a byte 26 exactly 128 bytes from the end is cut")
        << true << records + "\x1A" + QByteArray(127, 'j') << false << records << QByteArray();
    QTest::newRow("a byte 26 exactly 129 bytes from the end stays behind the record")
        << true << records + "\x1A" + QByteArray(128, 'j') << false << records
        << "\x1A" + QByteArray(128, 'j');
    // A byte 26 further back ends the text the listing shows: the record goes in front of it,
    // and the byte and all after it stay behind the record.
    QTest::newRow("a byte 26 before the last 128 bytes stays behind the record")
        << true << records + "\x1A" + junk200 << false << records << "\x1A" + junk200;
    QTest::newRow("an early byte 26 and a late one")
        << true << records + "\x1A" + junk200 + "\x1A" << false << records
        << "\x1A" + junk200 + "\x1A";
    QTest::newRow("an early byte 26 after a line without its line end")
        << true << records + "tres\x1A" + junk200 << false << records + "tres\r\n"
        << "\x1A" + junk200;
    QTest::newRow("an early byte 26 after a last record without its line end")
        << true << records + "tres\t3,00\x1A" + junk200 << false << records + "tres\t3,00\r\n"
        << "\x1A" + junk200;
    QTest::newRow("append in front of a byte 26 that begins the file")
        << true << "\x1A" + junk200 + records << false << QByteArray()
        << "\x1A" + junk200 + records;
    // The new record must be a line of its own, and the old last line stay whole.
    QTest::newRow("append to text without a final line end")
        << true << records + "tres\t3,00" << false << records + "tres\t3,00\r\n"
        << QByteArray();
    QTest::newRow("append to LF-only line ends")
        << true << QByteArray("a\t1,00\nb\t2,00\n") << false << QByteArray("a\t1,00\nb\t2,00\n\r\n")
        << QByteArray();
    QTest::newRow("append after a byte 26 that ends a line without CR LF")
        << true << records + "tres\t3,00\x1A" << false << records + "tres\t3,00\r\n"
        << QByteArray();
    QTest::newRow("append to text ending in a CR")
        << true << records + "tres\t3,00\r" << false << records + "tres\t3,00\r\n"
        << QByteArray();
    QTest::newRow("append to a lone byte 26")
        << true << QByteArray("\x1A") << false << QByteArray() << QByteArray();
}

// Saves a record into the file named path of a directory of the test's own: the file holds
// what the row says, the record is the listing's last entry, and nothing is left beside it.
inline void CheckSave(const QString& directory, const QString& path) {
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(bool, overwrite);
    QFETCH(QByteArray, kept);
    QFETCH(QByteArray, after);
    QFile::remove(path);
    if (exists) QVERIFY(WriteBytes(path, before));
    const QStringList entries = EntriesOf(directory);

    const std::string record = FormatRecord("nuevo", Run(3), RecordLayout::Full);
    const SaveOutcome outcome = SaveRecordToFile(Std(path), overwrite, record);
    QCOMPARE(outcome.Code, 0);
    QVERIFY(SaveOutcomeText(outcome).empty());
    QCOMPARE(ReadBytes(path), kept + Bytes(record) + after);
    std::vector<std::string> texts;
    QCOMPARE(ListRecordsInFile(Std(path), texts), 0);
    QVERIFY(!texts.empty());
    QCOMPARE(texts.back(), std::string("nuevo"));
    QStringList expected = entries;
    if (!exists) expected << QFileInfo(path).fileName();
    expected.sort();
    QCOMPARE(EntriesOf(directory), expected);
}

inline void SaveWaitsForLockRows() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("append") << false;
    QTest::newRow("overwrite") << true;
}

// Another program holds the lock for a second: the save waits for it, then keeps what the
// other appended (an append follows it, an overwrite replaces the file it left).
inline void CheckSaveWaitsForLock(const QString& path) {
    QFETCH(bool, overwrite);
    const QByteArray before = Bytes(FormatRecord("antes", Run(1), RecordLayout::Full));
    QVERIFY(WriteBytes(path, before));
    // Timed from before the other program starts: it holds the lock 1 s from then on however
    // late this process runs again after it has taken the lock.
    QElapsedTimer clock;
    clock.start();
    QProcess other;
    QVERIFY(StartHolder(other, path, 1000, "otro\t5,00"));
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

inline void RefusedWhileLockedRows() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("append") << "append";
    QTest::newRow("overwrite") << "overwrite";
    QTest::newRow("list") << "list";
    QTest::newRow("read") << "read";
}

// Another program holds the lock longer than the wait: saving and loading are refused with
// code 32 after 5 s, nothing is made beside the file, and the file stays byte for byte as the
// other left it (read once the other has gone: a mandatory lock refuses reading too).
inline void CheckRefusedWhileLocked(const QString& directory, const QString& path) {
    QFETCH(QString, operation);
    const QByteArray before = Bytes(FormatRecord("antes", Run(1), RecordLayout::Full));
    QVERIFY(WriteBytes(path, before));
    QProcess other;
    QVERIFY(StartHolder(other, path, 8000, "otro\t5,00"));
    const QStringList entries = EntriesOf(directory);
    QElapsedTimer clock;
    clock.start();
    int code = 0;
    TTestRun run = Run(4);
    if (operation == "list") {
        std::vector<std::string> texts;
        code = ListRecordsInFile(Std(path), texts);
    } else if (operation == "read") {
        code = ReadRecordFromFile(Std(path), 0, run, RecordLayout::Full);
    } else {
        const SaveOutcome outcome = SaveRecordToFile(
            Std(path), operation == "overwrite", FormatRecord("nuevo", Run(2), RecordLayout::Full));
        QVERIFY(!outcome.Opened);
        QCOMPARE(QString::fromStdString(SaveOutcomeText(outcome)),
                 QString("Fichero en uso por otro programa"));
        code = outcome.Code;
    }
    const qint64 waited = clock.elapsed();
    QCOMPARE(code, int(IoCode::FileInUse));
    QVERIFY2(waited >= 4500 && waited < 7500, qPrintable(QString::number(waited)));
    QCOMPARE(Snapshot(run), Snapshot(Run(4)));
    QCOMPARE(EntriesOf(directory), entries);
    other.kill();
    other.waitForFinished();
    QCOMPARE(ReadBytes(path), before + "otro\t5,00\r\n");
}

inline void AbandonedAppendRows() {
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("late byte 26, cut") << QByteArray("a\t0,00\r\n\x1A");
    QTest::newRow("early byte 26, kept behind") << "a\t0,00\r\n\x1A" + QByteArray(300, 'z');
    QTest::newRow("no line end") << QByteArray("a\t0,00");
}

// An append handle destroyed without Close leaves the file as it was.
inline void CheckAbandonedAppend(const QString& path) {
    QFETCH(QByteArray, before);
    QVERIFY(WriteBytes(path, before));
    {
        TextFile file;
        QCOMPARE(file.OpenAppend(Std(path)), 0);
        QCOMPARE(file.Write("b\t0,00\r\n"), 0);
    }
    QCOMPARE(ReadBytes(path), before);
}

}  // namespace resultsfile
