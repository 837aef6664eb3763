// The events file beside a results file: its digest, name and rows, blocks cut short by a
// crash, the pairing of blocks with records after a text editor's changes, and saving both
// files together (append, overwrite, a program that keeps no events, an events file that cannot
// be written).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <string>
#include <vector>

#include "engine/test_run.h"
#include "platform/files/text_file.h"
#include "storage/events_file.h"
#include "storage/io_error_text.h"
#include "storage/results_format.h"
#include "storage/sha256.h"
#include "tests/lock_tool/saver_events.h"

namespace {

std::string record(const std::string& key, double base) {
    TTestRun run;
    for (int n = 0; n < 100; ++n) run.HitTimes[n] = base + n * 0.01;
    return FormatRecord(key, run, RecordLayout::Full);
}

std::string readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<none>";
    return file.readAll().toStdString();
}

bool writeAll(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// The key of each record line paired, or "-" for a line without events.
QStringList pairedKeys(const std::string& results, const std::string& events) {
    const std::vector<std::string_view> lines = RecordLines(results);
    const std::vector<EventsBlock> blocks = ParseEventsFile(events);
    QStringList keys;
    for (int b : PairEventBlocks(lines, blocks)) {
        keys << (b < 0 ? QStringLiteral("-") : QString::fromStdString(blocks[b].Key));
    }
    return keys;
}

bool sameEvents(const std::vector<TestEvent>& a, const std::vector<TestEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].Micros != b[i].Micros || a[i].Kind != b[i].Kind || a[i].Number != b[i].Number ||
            a[i].Required != b[i].Required || a[i].Hit != b[i].Hit || a[i].Cause != b[i].Cause ||
            a[i].Phase != b[i].Phase) {
            return false;
        }
    }
    return true;
}

}  // namespace

class EventsFileTest : public QObject {
    Q_OBJECT

  private slots:
    void digest_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("hex");
        QTest::newRow("empty")
            << QByteArray() << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
        QTest::newRow("abc") << QByteArray("abc")
                             << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
        // 56 bytes: the length no longer fits the first block's padding.
        QTest::newRow("two blocks of padding")
            << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
            << "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";
        QTest::newRow("a million a")
            << QByteArray(1000000, 'a')
            << "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
    }
    void digest() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, hex);
        QCOMPARE(QString::fromStdString(Sha256Hex(bytes.toStdString())), hex);
    }

    void fileName_data() {
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("events");
        QTest::newRow("tbl") << "/a/datos.tbl"
                             << "/a/datos.eventos.csv";
        QTest::newRow("TBL") << "C:\\A\\DATOS.TBL"
                             << "C:\\A\\DATOS.eventos.csv";
        QTest::newRow("no extension") << "datos"
                                      << "datos.eventos.csv";
        QTest::newRow("other extension") << "datos.txt"
                                         << "datos.txt.eventos.csv";
    }
    void fileName() {
        QFETCH(QString, results);
        QFETCH(QString, events);
        QCOMPARE(QString::fromStdString(EventsFileName(results.toStdString())), events);
    }

    // The rows name the record by its line's digest and key; a key with a comma, a quote and an
    // accent is read back as it was; every row of a block says how many rows it has.
    void rowsReadBack() {
        const std::string line = record("Ana, \"la\" Pérez", 1.0);
        const std::vector<TestEvent> events = SaverEvents(17);
        const std::string rows = FormatEventsBlock(line, "2027-01-03 10:00:00.17", events);
        const std::string digest = Sha256Hex(line.substr(0, line.size() - 2));
        QVERIFY(QString::fromStdString(rows).startsWith(QString::fromStdString(digest) +
                                                        ",\"Ana, \"\"la\"\" Pérez\","));
        QCOMPARE(std::count(rows.begin(), rows.end(), '\n'), long(events.size()));
        const std::vector<EventsBlock> blocks = ParseEventsFile(std::string(kEventsHeader) + rows);
        QCOMPARE(blocks.size(), std::size_t{1});
        QCOMPARE(blocks[0].Digest, digest);
        QCOMPARE(QString::fromStdString(blocks[0].Key), QStringLiteral("Ana, \"la\" Pérez"));
        QCOMPARE(blocks[0].SavedAt, std::string("2027-01-03 10:00:00.17"));
        QVERIFY(sameEvents(blocks[0].Events, events));
        QCOMPARE(FormatEventsBlock(line, "x", {}), std::string());
    }

    // A block cut anywhere (a program killed while writing it) is not read; the blocks around
    // it are, also when the next save's block follows the cut directly.
    void cutBlockIgnored() {
        const std::string a = FormatEventsBlock(record("a", 1), "t1", SaverEvents(1));
        const std::string b = FormatEventsBlock(record("b", 2), "t2", SaverEvents(2));
        const std::string c = FormatEventsBlock(record("c", 3), "t3", SaverEvents(3));
        for (std::size_t cut = 1; cut < b.size(); ++cut) {
            const std::string partial = b.substr(0, cut);
            // A save after a cut starts on a line of its own, as the handle appends.
            const std::string bytes = std::string(kEventsHeader) + a + partial +
                                      (partial.back() == '\n' ? "" : "\r\n") + c;
            std::vector<std::string> keys;
            for (const EventsBlock& block : ParseEventsFile(bytes)) keys.push_back(block.Key);
            // Cut within the last line end, every row is whole.
            const bool whole = cut >= b.size() - 2;
            QCOMPARE(keys, whole ? (std::vector<std::string>{"a", "b", "c"})
                                 : (std::vector<std::string>{"a", "c"}));
        }
    }

    // Past the room kept for a test's events: one "perdidos" row at the time of the first event
    // not kept, then only the ends of the preliminary task and of the test; all of it read back
    // as written. Cleared, the log keeps events again.
    void cutPastTheCapacity() {
        TestEvents log;
        TestEvent event;
        event.Phase = EventPhase::Practice;
        event.Kind = EventKind::GridShown;
        log.Add(event);
        event.Kind = EventKind::Press;
        for (std::size_t i = 1; i < TestEvents::kCapacity; ++i) {
            event.Micros = std::int64_t(i) * 1000;
            log.Add(event);
        }
        event.Micros = 40000000;  // the first event without room
        log.Add(event);
        event.Kind = EventKind::End;
        event.Micros = 41000000;
        event.Cause = EndCause::Examiner;
        log.Add(event);
        event.Phase = EventPhase::Test;
        for (EventKind kind : {EventKind::GridShown, EventKind::Press, EventKind::Beat}) {
            event.Kind = kind;
            log.Add(event);
        }
        event.Kind = EventKind::End;
        event.Cause = EndCause::TimeLimit;
        event.Micros = 5000000;
        log.Add(event);
        log.Add(event);  // no room for more ends than the two grids have
        const std::span<const TestEvent> kept = log.Events();
        QCOMPARE(kept.size(), TestEvents::kCapacity + 3);
        const TestEvent& lost = kept[TestEvents::kCapacity];
        QCOMPARE(int(lost.Kind), int(EventKind::Lost));
        QCOMPARE(lost.Micros, std::int64_t(40000000));
        QCOMPARE(int(lost.Phase), int(EventPhase::Practice));
        QCOMPARE(int(kept[TestEvents::kCapacity + 1].Cause), int(EndCause::Examiner));
        QCOMPARE(int(kept[TestEvents::kCapacity + 2].Cause), int(EndCause::TimeLimit));
        QCOMPARE(int(kept[TestEvents::kCapacity + 2].Phase), int(EventPhase::Test));
        QCOMPARE(log.Dropped(), std::size_t{5});

        const std::string line = record("largo", 1);
        const std::string rows = FormatEventsBlock(line, "t", kept);
        QVERIFY(rows.find(",practica,40000000,perdidos,,,,\r\n") != std::string::npos);
        const std::vector<EventsBlock> blocks = ParseEventsFile(std::string(kEventsHeader) + rows);
        QCOMPARE(blocks.size(), std::size_t{1});
        QVERIFY(sameEvents(blocks[0].Events, std::vector<TestEvent>(kept.begin(), kept.end())));

        log.Clear();
        QCOMPARE(log.Dropped(), std::size_t{0});
        log.Add(event);
        QCOMPARE(log.Events().size(), std::size_t{1});
        QCOMPARE(int(log.Events()[0].Kind), int(EventKind::End));
    }

    // A row of a kind the reader does not know (as "perdidos" is to the copies of the program
    // from before it) makes its whole block unread, never a block without that row; the blocks
    // around it are read.
    void unknownKindLosesItsBlock() {
        const std::string a = FormatEventsBlock(record("a", 1), "t1", SaverEvents(1));
        std::string b = FormatEventsBlock(record("b", 2), "t2", SaverEvents(2));
        const std::string c = FormatEventsBlock(record("c", 3), "t3", SaverEvents(3));
        const std::size_t at = b.find(",pulsacion,");
        QVERIFY(at != std::string::npos);
        b.replace(at, 11, ",otra_cosa,");
        std::vector<std::string> keys;
        for (const EventsBlock& block : ParseEventsFile(std::string(kEventsHeader) + a + b + c))
            keys.push_back(block.Key);
        QCOMPARE(keys, (std::vector<std::string>{"a", "c"}));
    }

    // What a text editor does to the results file: lines reordered, one deleted, one saved twice
    // (both copies keep events), a line of a program that keeps none.
    void pairingAfterEditing() {
        const std::string r0 = record("uno", 1), r1 = record("dos", 2), r2 = record("tres", 3);
        std::string events(kEventsHeader);
        events += FormatEventsBlock(r0, "t0", SaverEvents(0));
        events += FormatEventsBlock(r1, "t1", SaverEvents(1));
        events += FormatEventsBlock(r1, "t2", SaverEvents(1));
        events += FormatEventsBlock(r2, "t3", SaverEvents(3));
        const std::string old = record("viejo", 4);
        QCOMPARE(pairedKeys(r0 + r1 + r1 + r2, events), (QStringList{"uno", "dos", "dos", "tres"}));
        QCOMPARE(pairedKeys(r2 + old + r1 + r0, events), (QStringList{"tres", "-", "dos", "uno"}));
        QCOMPARE(pairedKeys(r1 + r2, events), (QStringList{"dos", "tres"}));
        // A third copy has no third block; a record changed by hand is not its record any more.
        std::string edited = r0;
        edited[edited.find('\t') + 1] = '9';
        QCOMPARE(pairedKeys(r1 + r1 + r1 + edited, events), (QStringList{"dos", "dos", "-", "-"}));
        // Pairs are by the blocks' order for a record saved twice.
        const std::string twice = r1 + r1;
        const std::vector<std::string_view> lines = RecordLines(twice);
        const std::vector<EventsBlock> blocks = ParseEventsFile(events);
        const std::vector<int> pairs = PairEventBlocks(lines, blocks);
        QCOMPARE(blocks[pairs[0]].SavedAt, std::string("t1"));
        QCOMPARE(blocks[pairs[1]].SavedAt, std::string("t2"));
    }

    // "Añadir" makes the events file with its header when there is none and appends later
    // blocks; a save without events and a program that keeps none leave it alone;
    // "Sobreescribir" leaves only the new record's events, or only the header without events
    // (and makes no file without events).
    void savedWithTheRecord() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString results = dir.filePath("datos.tbl");
        const QString events = dir.filePath("datos.eventos.csv");
        const std::string r0 = record("uno", 1), r1 = record("dos", 2), r2 = record("tres", 3);
        QVERIFY(writeAll(results, r0));
        const std::string b1 = FormatEventsBlock(r1, "t1", SaverEvents(1));
        SaveOutcome outcome = SaveRecordToFile(results.toStdString(), false, r1, b1);
        QCOMPARE(outcome.Code, 0);
        QCOMPARE(outcome.EventsCode, 0);
        QCOMPARE(readAll(events), std::string(kEventsHeader) + b1);
        QCOMPARE(SaveRecordToFile(results.toStdString(), false, r2, std::string()).EventsCode, 0);
        QCOMPARE(SaveRecordToFile(results.toStdString(), false, r2).Code, 0);
        QCOMPARE(readAll(events), std::string(kEventsHeader) + b1);
        QCOMPARE(readAll(results), r0 + r1 + r2 + r2);
        QCOMPARE(pairedKeys(readAll(results), readAll(events)),
                 (QStringList{"-", "dos", "-", "-"}));

        const std::string b2 = FormatEventsBlock(r2, "t2", SaverEvents(2));
        QCOMPARE(SaveRecordToFile(results.toStdString(), false, r2, b2).EventsCode, 0);
        QCOMPARE(readAll(events), std::string(kEventsHeader) + b1 + b2);

        const std::string b0 = FormatEventsBlock(r0, "t3", SaverEvents(3));
        outcome = SaveRecordToFile(results.toStdString(), true, r0, b0);
        QCOMPARE(outcome.Code, 0);
        QCOMPARE(outcome.EventsCode, 0);
        QCOMPARE(readAll(results), r0);
        QCOMPARE(readAll(events), std::string(kEventsHeader) + b0);
        QCOMPARE(SaveRecordToFile(results.toStdString(), true, r1, std::string()).EventsCode, 0);
        QCOMPARE(readAll(events), std::string(kEventsHeader));
        // An overwrite without events makes no events file where there was none.
        QCOMPARE(SaveRecordToFile(dir.filePath("otro.tbl").toStdString(), true, r1, std::string())
                     .EventsCode,
                 0);
        QVERIFY(QFile::exists(dir.filePath("otro.tbl")));
        QVERIFY(!QFile::exists(dir.filePath("otro.eventos.csv")));
        // A failed open of the results file touches neither file.
        QCOMPARE(SaveRecordToFile(dir.filePath("no.tbl").toStdString(), false, r1, b1).Code, 2);
        QVERIFY(!QFile::exists(dir.filePath("no.eventos.csv")));
    }

    // An events file that cannot be written (a folder or a device stands in its place, or it is
    // read-only) is told in Spanish, and the record is saved all the same; the events file stays
    // as it was.
    void eventsFileRefused_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"folder", "device", "read-only"}) {
            QTest::addRow("append, %s", kind) << false << QString(kind);
            QTest::addRow("overwrite, %s", kind) << true << QString(kind);
        }
    }
    void eventsFileRefused() {
        QFETCH(bool, overwrite);
        QFETCH(QString, kind);
        if (kind == "device" && QSysInfo::kernelType() == "winnt")
            QSKIP("a link to a device is POSIX's");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString results = dir.filePath("datos.tbl");
        const QString events = dir.filePath("datos.eventos.csv");
        const std::string r0 = record("uno", 1), r1 = record("dos", 2);
        QVERIFY(writeAll(results, r0));
        const std::string before =
            std::string(kEventsHeader) + FormatEventsBlock(r0, "t0", SaverEvents(0));
        if (kind == "folder") {
            QVERIFY(QDir().mkdir(events));
        } else if (kind == "device") {
            QVERIFY(QFile::link("/dev/null", events));
        } else {
            QVERIFY(writeAll(events, before));
            QVERIFY(QFile::setPermissions(events, QFile::ReadOwner | QFile::ReadUser));
            // Windows refuses to write a read-only file to anyone; POSIX, to all but root.
            QFile probe(events);
            if (QSysInfo::kernelType() != "winnt" &&
                probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
                probe.close();
                QFile::setPermissions(events, QFile::ReadOwner | QFile::WriteOwner);
                QSKIP("this user may write a read-only file (root)");
            }
        }
        const SaveOutcome outcome = SaveRecordToFile(results.toStdString(), overwrite, r1,
                                                     FormatEventsBlock(r1, "t", SaverEvents(1)));
        QCOMPARE(outcome.Code, 0);
        QCOMPARE(outcome.EventsCode, int(IoCode::AccessDenied));
        QCOMPARE(readAll(results), overwrite ? r1 : r0 + r1);
        QCOMPARE(QString::fromStdString(SaveOutcomeText(outcome)),
                 QStringLiteral("Los tiempos se han grabado, pero no los sucesos del test "
                                "(fichero .eventos.csv): Error número    5"));
        if (kind == "read-only") {
            QCOMPARE(readAll(events), before);
            QVERIFY(QFile::setPermissions(events, QFile::ReadOwner | QFile::WriteOwner));
        } else {
            QVERIFY(QFileInfo(events).isSymLink() || QFileInfo(events).isDir());
        }
    }
};

QTEST_GUILESS_MAIN(EventsFileTest)
#include "tst_events_file.moc"
