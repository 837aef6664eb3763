// vadov-informe on the events file beside a results file: a record whose events were all kept
// and one whose test had more events than the program keeps (a "perdidos" row, then only the
// end). The figures the lost events could change read "no consta" in the table, the CSV, the
// workbook and the report's page, never a count short of the lost presses; the others are given.

#include <QtTest>

#include "engine/test_events.h"
#include "engine/test_run.h"
#include "report_fixture.h"
#include "storage/events_file.h"
#include "storage/results_format.h"

using namespace reporttest;

namespace {

// Number and Required stay at -1 for events that carry none, such as GridShown and Beat. An End
// gets the Examiner cause here, which events() later expects to read back as "examinador".
TestEvent Event(EventKind kind, std::int64_t micros, int number = -1, int required = -1,
                bool hit = false) {
    TestEvent event;
    event.Kind = kind;
    event.Micros = micros;
    event.Number = static_cast<std::int16_t>(number);
    event.Required = static_cast<std::int16_t>(required);
    event.Hit = hit;
    if (kind == EventKind::End) event.Cause = EndCause::Examiner;
    return event;
}

// Each time is the wait since the hit before it, so {1.0, 1.0} matches hits at 1.0 s and 2.0 s in
// the events. Times must agree with the events built by hand below, and there must be no more of
// them than HitTimes has room for.
std::string Line(const std::string& key, const std::vector<double>& times) {
    TTestRun run;
    for (std::size_t n = 0; n < times.size(); ++n) run.HitTimes[n] = times[n];
    return FormatRecord(key, run, RecordLayout::Full);
}

// The CSV's rows as cells by column name (no cell of these fixtures holds a comma).
QList<QMap<QString, QString>> CsvRows(const QByteArray& csv) {
    QList<QByteArray> lines = csv.trimmed().split('\n');
    const QStringList names = QString::fromUtf8(lines.takeFirst().trimmed()).split(',');
    QList<QMap<QString, QString>> rows;
    for (const QByteArray& line : lines) {
        const QStringList cells = QString::fromUtf8(line.trimmed()).split(',');
        QMap<QString, QString> row;
        // A row shorter than the header simply lacks its last columns in the map, so a caller can
        // tell a missing cell from an empty one.
        for (int i = 0; i < names.size() && i < cells.size(); ++i) row[names[i]] = cells[i];
        rows << row;
    }
    return rows;
}

}  // namespace

// Qt runs initTestCase first and skips the other slots if it fails. Those slots only read the two
// files it writes, and each output goes to a file of its own, so they don't depend on one
// another's order.
class ReportEventsTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    QString results_;

  private slots:
    // "entero": misses on 12, 40 and 12 around the hits on 00 and 01, every event kept.
    // "cortado": a miss on 07 at 0,30 s and the hit on 00, then metronome beats until the room
    // is full, and a miss at 330 s that found none.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        results_ = dir_.filePath("datos.tbl");
        const std::string whole = Line("entero", {1.0, 1.0});
        // Expected figures come from these times: the first press is at 0.5 s, and the gaps from
        // there on are 0.5, 0.2, 0.8, 0.5 and 0.5 s up to the end, so the longest pause is 0.8 s
        // (1.2 to 2.0).
        const std::vector<TestEvent> wholeEvents = {Event(EventKind::GridShown, 0),
                                                    Event(EventKind::Press, 500000, 12, 0),
                                                    Event(EventKind::Press, 1000000, 0, 0, true),
                                                    Event(EventKind::Press, 1200000, 40, 1),
                                                    Event(EventKind::Press, 2000000, 1, 1, true),
                                                    Event(EventKind::Press, 2500000, 12, 2),
                                                    Event(EventKind::End, 3000000, -1, 2)};
        const std::string cut = Line("cortado", {0.9});
        TestEvents log;
        log.Add(Event(EventKind::GridShown, 0));
        log.Add(Event(EventKind::Press, 300000, 7, 0));
        log.Add(Event(EventKind::Press, 900000, 0, 0, true));
        // Filling goes by the log's size, so it follows kCapacity if that changes. With room for
        // 32768, the three events above leave 32765 beats, 10 ms apart, the last at 328.65 s. A
        // much larger capacity would push the beats past the 330 s press and break the time order.
        for (std::int64_t beat = 1; log.Events().size() < TestEvents::kCapacity; ++beat)
            log.Add(Event(EventKind::Beat, 1000000 + beat * 10000));
        log.Add(Event(EventKind::Press, 330000000, 55, 1));
        log.Add(Event(EventKind::End, 331000000, -1, 1));
        QVERIFY(WriteFile(results_, QByteArray::fromStdString(whole + cut)));
        // The events file shares the results file's folder and base name, as the report is only
        // ever given the path of datos.tbl. Each block is made from the very text of its record,
        // so the same strings must go to both files.
        QVERIFY(WriteFile(dir_.filePath("datos.eventos.csv"),
                          QByteArray::fromStdString(
                              std::string(kEventsHeader) +
                              FormatEventsBlock(whole, "2027-01-03 10:00:00.00", wholeEvents) +
                              FormatEventsBlock(cut, "2027-01-03 10:10:00.00", log.Events()))));
    }

    void table() {
        const Outcome run = RunReport({results_});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = QString::fromUtf8(run.out).split('\n');
        QVERIFY2(lines.size() > 3, run.out.constData());
        QVERIFY2(lines[0].trimmed().endsWith("Errores"), qPrintable(lines[0]));
        // The space before the 3 keeps a count such as 13 from passing.
        QVERIFY2(lines[1].contains("entero") && lines[1].trimmed().endsWith(" 3"),
                 qPrintable(lines[1]));
        QVERIFY2(lines[2].contains("cortado") && lines[2].trimmed().endsWith(" n/c"),
                 qPrintable(lines[2]));
        // Simplifying turns line breaks and runs of spaces into single spaces, so the note matches
        // wherever it is wrapped.
        QVERIFY2(QString::fromUtf8(run.out).simplified().contains(
                     "n/c en Errores con otros sucesos: el programa no pudo guardar todos los "
                     "sucesos del test (más de 32.768)"),
                 run.out.constData());
    }

    void csv() {
        const Outcome run = RunReport({"--csv", results_});
        QCOMPARE(run.exitCode, 0);
        const QList<QMap<QString, QString>> rows = CsvRows(run.out);
        QCOMPARE(rows.size(), 2);
        const QStringList columns = {"errores", "numeros_erroneos", "primera_pulsacion",
                                     "pausa_maxima"};
        // "<ninguna>" stands in for a column that isn't there. A lost figure must be an empty cell
        // under an existing column, and without this default a dropped column would look just the
        // same.
        auto cells = [&](int row) {
            QStringList out;
            for (const QString& column : columns) out << rows[row].value(column, "<ninguna>");
            return out;
        };
        QCOMPARE(cells(0), (QStringList{"3", "12 40 12", "0.50", "0.80"}));
        // The first press, at 0.30 s, came before the loss and can still be given. Errors, wrong
        // numbers and the longest pause could all change with the lost events, so they are left
        // empty.
        QCOMPARE(cells(1), (QStringList{"", "", "0.30", ""}));
    }

    void workbook() {
        const QString xlsx = dir_.filePath("datos.xlsx");
        QCOMPARE(RunReport({"--xlsx", xlsx, results_}).exitCode, 0);
        // The script prints the four columns from "Errores" on, which must therefore stay side by
        // side and in this order. It needs python3 with openpyxl installed.
        const Outcome dump =
            RunProgram("/usr/bin/python3",
                       {"-c",
                        "import openpyxl, sys\n"
                        "rows = list(openpyxl.load_workbook(sys.argv[1])['Registros'].values)\n"
                        "at = rows[0].index('Errores')\n"
                        "for row in rows[1:]: print('|'.join(str(v) for v in row[at:at + 4]))\n",
                        xlsx});
        QVERIFY2(dump.exitCode == 0, dump.err.constData());
        // 0.5 rather than 0.50 shows that the cell holds a number and not formatted text; an empty
        // cell would print as None.
        QCOMPARE(QString::fromUtf8(dump.out).split('\n', Qt::SkipEmptyParts),
                 (QStringList{"3|12 40 12|0.5|0.8", "no consta|no consta|0.3|no consta"}));
    }

    void page() {
        const QString pdf = dir_.filePath("datos.pdf");
        QCOMPARE(RunReport({"--pdf", pdf, results_}).exitCode, 0);
        // pdftotext's -raw keeps the text in the order it was drawn, and simplifying joins the
        // lines, so the expected sentences depend on the drawing order but not on line breaks.
        const QString text =
            QString::fromUtf8(RunProgram("pdftotext", {"-raw", pdf, "-"}).out).simplified();
        QVERIFY2(text.contains("Errores: 3 (números pulsados por error: 12 40 12) Primera "
                               "pulsación: 0,50 s Pausa más larga: 0,80 s"),
                 qPrintable(text));
        // 330,00 s is the time of the press that found no room, not that of the last event kept.
        QVERIFY2(text.contains("Errores: no consta (el programa no pudo guardar los sucesos del "
                               "test desde los 330,00 s: más de 32.768) Primera pulsación: 0,30 "
                               "s Pausa más larga: no consta"),
                 qPrintable(text));
        QVERIFY2(text.contains("Desde la raya roja vertical no se guardaron los sucesos."),
                 qPrintable(text));
    }

    // The events as written, the "perdidos" row and the end after it among them.
    void events() {
        const QString csv = dir_.filePath("sucesos.csv");
        // "2" picks "cortado", the second record; the seven events of "entero" would otherwise add
        // to the row count.
        QCOMPARE(RunReport({"--eventos", csv, "--registros", "2", results_}).exitCode, 0);
        const QList<QMap<QString, QString>> rows = CsvRows(ReadFile(csv));
        // A full log plus two rows: "perdidos", with the time of the first event lost, and the
        // end, which is kept even when there is no room left.
        QCOMPARE(rows.size(), int(TestEvents::kCapacity) + 2);
        QCOMPARE(rows[rows.size() - 2].value("suceso"), QStringLiteral("perdidos"));
        QCOMPARE(rows[rows.size() - 2].value("tiempo_s"), QStringLiteral("330.000000"));
        QCOMPARE(rows.last().value("suceso"), QStringLiteral("fin"));
        QCOMPARE(rows.last().value("fin"), QStringLiteral("examinador"));
    }
};

// The guiless main creates a QCoreApplication, so the test itself needs no display. The moc
// include has to follow the class because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(ReportEventsTest)
#include "tst_report_events.moc"
