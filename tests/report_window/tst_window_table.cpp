// The report window's table of records: each record's errors as the events file beside its
// results file tells them, "no consta" where that file is missing or holds no whole block for
// the record, and the table sorted by them.
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QtTest>
#include <span>
#include <string>
#include <vector>

#include "report/report_fixture.h"
#include "report_window/records_model.h"
#include "report_window/window_records.h"
#include "storage/events_file.h"

namespace {

// A test's events with misses presses on a wrong cell between the hits of 0, 1 and 2.
std::vector<TestEvent> EventsWithMisses(int misses) {
    std::vector<TestEvent> events;
    TestEvent shown;
    shown.Kind = EventKind::GridShown;
    events.push_back(shown);
    std::int64_t micros = 0;
    for (int n = 0; n < 3; ++n) {
        for (int m = 0; m < misses && n == 1; ++m) {
            TestEvent miss;
            miss.Micros = micros += 400000;
            miss.Number = static_cast<std::int16_t>(40 + m);
            miss.Required = static_cast<std::int16_t>(n);
            events.push_back(miss);
        }
        TestEvent hit;
        hit.Micros = micros += 700000;
        hit.Number = hit.Required = static_cast<std::int16_t>(n);
        hit.Hit = true;
        events.push_back(hit);
    }
    return events;
}

// A results file at path of one record for each entry of misses, keyed "R0", "R1"..., and
// the events file beside it with the events of each record whose misses are not -1 (none
// with companion false, the last row missing with cutShort), read as the window reads them.
std::vector<WindowRecord> RecordsWithEvents(const QString& path, const QList<int>& misses,
                                            bool companion = true, bool cutShort = false) {
    QByteArray bytes;
    std::string events(kEventsHeader);
    for (int i = 0; i < misses.size(); ++i) {
        const QByteArray line = reporttest::Record("R" + QByteArray::number(i), "10,00",
                                                   reporttest::VaryingTimes(i), "\t0,00\t0,00")
                                    .chopped(2);
        bytes += line + "\r\n";
        if (misses[i] >= 0)
            events += FormatEventsBlock(line.toStdString(), "2027-01-03 10:00:00.00",
                                        EventsWithMisses(misses[i]));
    }
    // A save that crashed before its block's last row.
    if (cutShort) events.erase(events.rfind("\r\n", events.size() - 3) + 2);
    std::vector<WindowRecord> records;
    std::vector<std::string> keys;
    if (!reporttest::WriteFile(path, bytes) ||
        (companion &&
         !reporttest::WriteFile(QString::fromStdString(EventsFileName(path.toStdString())),
                                QByteArray::fromStdString(events))))
        qFatal("cannot write the files");
    const std::string error = ReadWindowRecords(path.toStdString(), records, keys);
    if (!error.empty()) qFatal("%s", error.c_str());
    return records;
}

QString ErrorsText(const RecordsModel& model, int row) {
    return model.data(model.index(row, RecordsModel::Errors), Qt::DisplayRole).toString();
}

}  // namespace

class WindowTableTest : public QObject {
    Q_OBJECT
  private slots:
    // The errors of each record, from the events file beside the results file. "bloque cortado":
    // the events of a record cut short by a crash (its block's last row missing) do not count.
    void errorsFromEvents_data() {
        QTest::addColumn<QList<int>>("misses");  // per record; -1 for none kept
        QTest::addColumn<bool>("companion");
        QTest::addColumn<bool>("cutShort");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("con sucesos")
            << QList<int>{2, -1, 0} << true << false << QStringList{"2", "no consta", "0"};
        QTest::newRow("sin fichero de sucesos")
            << QList<int>{2, 1, 0} << false << false
            << QStringList{"no consta", "no consta", "no consta"};
        QTest::newRow("bloque cortado") << QList<int>{-1, -1, 3} << true << true
                                        << QStringList{"no consta", "no consta", "no consta"};
    }
    void errorsFromEvents() {
        QFETCH(QList<int>, misses);
        QFETCH(bool, companion);
        QFETCH(bool, cutShort);
        QFETCH(QStringList, shown);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::vector<WindowRecord> records =
            RecordsWithEvents(dir.filePath("datos.tbl"), misses, companion, cutShort);
        RecordsModel model;
        model.Append(records);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.headerData(RecordsModel::Errors, Qt::Horizontal, Qt::DisplayRole),
                 QVariant(QStringLiteral("Errores")));
        QStringList got;
        for (int row = 0; row < model.rowCount(); ++row) got << ErrorsText(model, row);
        QCOMPARE(got, shown);
    }

    // A record whose test had more events than the program keeps: its misses past the room are
    // not known, and its errors do not consist, whatever it kept.
    void eventsLostNoConsta() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("largo.tbl");
        QByteArray bytes;
        std::string events(kEventsHeader);
        const std::vector<TestEvent> whole = EventsWithMisses(2);
        TestEvents log;
        for (const TestEvent& event : whole) log.Add(event);
        TestEvent miss;
        for (std::int64_t i = 0; log.Events().size() <= TestEvents::kCapacity; ++i) {
            miss.Micros = 3000000 + i * 1000;
            miss.Number = 50;
            miss.Required = 3;
            log.Add(miss);
        }
        for (int i = 0; i < 2; ++i) {
            const std::string line = reporttest::Record("R" + QByteArray::number(i), "10,00",
                                                        reporttest::VaryingTimes(i))
                                         .chopped(2)
                                         .toStdString();
            bytes += QByteArray::fromStdString(line) + "\r\n";
            events += FormatEventsBlock(line, "2027-01-03 10:00:00.00",
                                        i == 0 ? log.Events() : std::span(whole));
        }
        QVERIFY(reporttest::WriteFile(path, bytes));
        QVERIFY(reporttest::WriteFile(dir.filePath("largo.eventos.csv"),
                                      QByteArray::fromStdString(events)));
        std::vector<WindowRecord> records;
        std::vector<std::string> keys;
        QCOMPARE(ReadWindowRecords(path.toStdString(), records, keys), std::string());
        RecordsModel model;
        model.Append(records);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(ErrorsText(model, 0), QStringLiteral("no consta"));
        QCOMPARE(ErrorsText(model, 1), QStringLiteral("2"));
    }

    // Sorted by errors: records without them first, then by their number, not their text
    // ("10" after "9").
    void sortedByErrors() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The events file of "orden.TBL" is "orden.eventos.csv".
        const std::vector<WindowRecord> records =
            RecordsWithEvents(dir.filePath("orden.TBL"), {10, 9, -1, 0});
        RecordsModel model;
        model.Append(records);
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.setSortRole(RecordsModel::SortRole);
        proxy.sort(RecordsModel::Errors, Qt::AscendingOrder);
        QStringList order;
        for (int row = 0; row < proxy.rowCount(); ++row)
            order << proxy.index(row, RecordsModel::Errors).data().toString();
        QCOMPARE(order, (QStringList{"no consta", "0", "9", "10"}));
    }
};

QTEST_MAIN(WindowTableTest)
#include "tst_window_table.moc"
