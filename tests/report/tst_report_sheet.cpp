// The spreadsheet of vadov-informe opened as a spreadsheet program opens it, by openpyxl: the
// keys are text cells (a date or a formula is never made of them), the times numbers, the
// header row frozen, and a native line chart for each record chosen with --registros, over the
// numbers that its chart draws.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "report_fixture.h"

using namespace reporttest;

namespace {

// Debian's Python, where python3-openpyxl is installed.
constexpr const char* kPython = "/usr/bin/python3";

// Prints the workbook as JSON: its sheets, the frozen cell, every cell of "Registros" as
// [value, type, number format], the charts of "Gráficos" with their series' ranges and each
// sheet's page set-up.
constexpr const char* kDump = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book['Registros']
out = {'sheets': book.sheetnames, 'frozen': sheet.freeze_panes, 'title': book.properties.title,
       'rows': [[[c.value, c.data_type, c.number_format] for c in row] for row in sheet.iter_rows()]}
charts = []
if 'Gráficos' in book.sheetnames:
    for chart in book['Gráficos']._charts:
        s = chart.series[0]
        charts.append({'kind': chart.tagname, 'values': s.val.numRef.f,
                       'categories': s.cat.strRef.f if s.cat.strRef else s.cat.numRef.f})
out['charts'] = charts
def setup(ws):
    return {'orientation': ws.page_setup.orientation, 'paper': ws.page_setup.paperSize,
            'fitToPage': bool(ws.sheet_properties.pageSetUpPr and ws.sheet_properties.pageSetUpPr.fitToPage),
            # an absent fitToWidth or fitToHeight is 1, by the file format
            'fitWidth': 1 if ws.page_setup.fitToWidth is None else ws.page_setup.fitToWidth,
            'fitHeight': 1 if ws.page_setup.fitToHeight is None else ws.page_setup.fitToHeight,
            'scale': ws.page_setup.scale, 'titleRows': ws.print_title_rows,
            'breaks': [b.id for b in ws.row_breaks.brk]}
out['setup'] = {name: setup(book[name]) for name in book.sheetnames}
print(json.dumps(out))
)";

}  // namespace

class ReportSheetTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    QString fixture_;
    QString keys_;

    QJsonObject Open(const QString& xlsx) {
        const Outcome dump = RunProgram(QString::fromUtf8(kPython), {"-c", kDump, xlsx});
        if (dump.exitCode != 0) qWarning() << dump.err;
        return QJsonDocument::fromJson(dump.out).object();
    }

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY2(RunProgram(QString::fromUtf8(kPython), {"-c", "import openpyxl"}).exitCode == 0,
                 "python3-openpyxl is needed");
        fixture_ = dir_.filePath(QStringLiteral("datos.tbl"));
        QVERIFY(WriteFile(fixture_, FixtureBytes()));
        // Keys that a spreadsheet would take for a date, a formula or a number; an even test.
        QByteArray even;
        for (int n = 0; n < 100; ++n) even += n % 2 == 0 && n < 20 ? "\t2,50" : "\t0,00";
        keys_ = dir_.filePath(QStringLiteral("claves.tbl"));
        QVERIFY(WriteFile(keys_, Record("1/12/2026", "25,00", even, "\t0,00\t0,00") +
                                     Record("=1+2", "0,00", Repeat("0,00", 100)) +
                                     Record("007", "0,00", Repeat("0,00", 100))));
    }

    void typedCells() {
        const QString xlsx = dir_.filePath(QStringLiteral("hoja.xlsx"));
        const Outcome outcome = RunReport({"--xlsx", xlsx, fixture_, keys_});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.err, FixtureWarnings(fixture_));
        const QJsonObject book = Open(xlsx);
        QCOMPARE(book["sheets"].toArray(), QJsonArray({"Registros"}));
        QCOMPARE(book["frozen"].toString(), QStringLiteral("A2"));
        const QJsonArray rows = book["rows"].toArray();
        QCOMPARE(rows.size(), 1 + kFixtureRecords + 3);
        auto cell = [&](int row, int column) { return rows[row].toArray()[column].toArray(); };
        QStringList header;
        for (const QJsonValue& c : rows[0].toArray()) header << c.toArray()[0].toString();
        QCOMPARE(header.mid(0, 18),
                 (QStringList{"Fichero", "Registro", "Clave", "Edición", "Campos", "Aviso",
                              "Tiempo total", "Tiempo corregido", "Corrección", "Tarea preliminar",
                              "Aciertos", "Media", "Mediana", "Desviación típica", "Primera mitad",
                              "Segunda mitad", "Razón 2.ª/1.ª", "Más lentos"}));
        QCOMPARE(header.size(), 122);
        QCOMPARE(header[18], QStringLiteral("t00"));
        QCOMPARE(header[117], QStringLiteral("t99"));
        QCOMPARE(header.mid(118), (QStringList{"Errores", "Números erróneos", "Primera pulsación",
                                               "Pausa más larga"}));
        // The fixture has no events file: its records' errors do not consist.
        QCOMPARE(cell(1, 118), QJsonArray({"no consta", "s", "General"}));

        // Record 1 of the fixture: a date key as text, its times as numbers in seconds.
        QCOMPARE(cell(1, 0), QJsonArray({fixture_, "s", "General"}));
        QCOMPARE(cell(1, 1), QJsonArray({1, "n", "General"}));
        QCOMPARE(cell(1, 2), QJsonArray({"5/3/1993", "s", "General"}));
        QCOMPARE(cell(1, 3), QJsonArray({"completa", "s", "General"}));
        QCOMPARE(cell(1, 6), QJsonArray({150, "n", "0.00"}));
        QCOMPARE(cell(1, 7), QJsonArray({140, "n", "0.00"}));
        QCOMPARE(cell(1, 9), QJsonArray({20.5, "n", "0.00"}));
        QCOMPARE(cell(1, 10), QJsonArray({100, "n", "General"}));
        QCOMPARE(cell(1, 18), QJsonArray({1.5, "n", "0.00"}));
        QCOMPARE(cell(1, 117), QJsonArray({1.5, "n", "0.00"}));
        // Record 2, not the program's: marked, and why.
        QCOMPARE(cell(2, 3)[0].toString(), QStringLiteral("ajeno"));
        QCOMPARE(cell(2, 5)[0].toString(),
                 QStringLiteral("el tiempo del número 03 no es un número («abc»)"));
        // Its mean, 19,75 s / 4, rounded to the hundredth half away from zero: the cell holds
        // what it shows.
        QCOMPARE(cell(2, 11), QJsonArray({4.94, "n", "0.00"}));
        // Its numbers not reached are empty cells, which a spreadsheet's mean leaves out.
        QCOMPARE(cell(2, 18 + 3)[0], QJsonValue());
        QCOMPARE(cell(2, 18 + 50)[0], QJsonValue());
        QCOMPARE(cell(2, 18 + 4), QJsonArray({2.5, "n", "0.00"}));
        // Every number reached: the order, and so the halves, are not known.
        for (int column : {14, 15}) QCOMPARE(cell(1, column)[0], QJsonValue());
        QCOMPARE(cell(1, 16), QJsonArray({"no consta el orden", "s", "General"}));
        // A basic record has no corrected time, correction or preliminary task.
        for (int column : {7, 8, 9}) QCOMPARE(cell(7, column)[0], QJsonValue());

        // The second file: keys that look like a date, a formula and a number stay text.
        const int second = 1 + kFixtureRecords;
        QCOMPARE(cell(second, 0)[0].toString(), keys_);
        QCOMPARE(cell(second, 2), QJsonArray({"1/12/2026", "s", "General"}));
        QCOMPARE(cell(second + 1, 2), QJsonArray({"=1+2", "s", "General"}));
        QCOMPARE(cell(second + 2, 2), QJsonArray({"007", "s", "General"}));
        QCOMPARE(cell(second, 10)[0].toInt(), 10);
        QCOMPARE(cell(second, 17)[0].toString(), QStringLiteral("00 02 04 06 08"));
        // An even test stopped after 18 ran ascending: its halves are given.
        QCOMPARE(cell(second, 14), QJsonArray({12.5, "n", "0.00"}));
        QCOMPARE(cell(second, 15), QJsonArray({12.5, "n", "0.00"}));
        QCOMPARE(cell(second, 16), QJsonArray({1, "n", "0.00"}));
        // With --orden the examiner's order holds for the records it names.
        const Outcome ordered =
            RunReport({"--xlsx", xlsx, "--orden", "descendente:1", "--numeros", "todos", fixture_});
        QCOMPARE(ordered.exitCode, 0);
        const QJsonArray orderedRows = Open(xlsx)["rows"].toArray();
        QCOMPARE(orderedRows[1].toArray()[16].toArray(), QJsonArray({1, "n", "0.00"}));
        QCOMPARE(orderedRows[6].toArray()[16].toArray(),
                 QJsonArray({"no consta el orden", "s", "General"}));
    }

    // A chart of each chosen record of each file, over the numbers its times reached (an even
    // test's even numbers only).
    void chartsOfChosenRecords() {
        const QString xlsx = dir_.filePath(QStringLiteral("graficos.xlsx"));
        const Outcome outcome = RunReport({"--xlsx", xlsx, "--registros", "1,8", fixture_, keys_});
        QCOMPARE(outcome.exitCode, 0);
        const QJsonObject book = Open(xlsx);
        QCOMPARE(book["sheets"].toArray(), QJsonArray({"Registros", "Gráficos"}));
        const QJsonArray charts = book["charts"].toArray();
        QCOMPARE(charts.size(), 3);
        for (const QJsonValue& chart : charts)
            QCOMPARE(chart.toObject()["kind"].toString(), QStringLiteral("lineChart"));
        // Each chart's numbers stand beside it: a title row and a header row, then one row per
        // number drawn.
        QCOMPARE(charts[0].toObject()["values"].toString(),
                 QStringLiteral("'Gráficos'!$B$3:$B$102"));
        QCOMPARE(charts[0].toObject()["categories"].toString(),
                 QStringLiteral("'Gráficos'!$A$3:$A$102"));
        QCOMPARE(charts[1].toObject()["values"].toString(),
                 QStringLiteral("'Gráficos'!$B$106:$B$205"));
        QCOMPARE(charts[2].toObject()["values"].toString(),
                 QStringLiteral("'Gráficos'!$B$209:$B$258"));

        // Printed: the records across A4 pages one page wide, the header row on each; each
        // chart with its numbers on a page of its own.
        const QJsonObject records = book["setup"].toObject()["Registros"].toObject();
        QCOMPARE(records["orientation"].toString(), QStringLiteral("landscape"));
        QCOMPARE(records["paper"].toVariant().toInt(), 9);
        QCOMPARE(records["fitToPage"].toBool(), true);
        QCOMPARE(records["fitWidth"].toInt(), 1);
        QCOMPARE(records["fitHeight"].toInt(), 0);
        QCOMPARE(records["titleRows"].toString(), QStringLiteral("$1:$1"));
        const QJsonObject chartsSheet = book["setup"].toObject()["Gráficos"].toObject();
        QCOMPARE(chartsSheet["fitToPage"].toBool(), false);
        QCOMPARE(chartsSheet["breaks"].toArray(), QJsonArray({103, 206}));
    }
};

QTEST_GUILESS_MAIN(ReportSheetTest)
#include "tst_report_sheet.moc"
