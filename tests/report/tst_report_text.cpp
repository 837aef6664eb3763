// vadov-informe run as a process on a results file of both editions' records and foreign
// lines: the table, the CSV and its Spanish-spreadsheet variant, the command line's forms, and
// every error with its exit code and message; the results file is never written.

#include <sys/stat.h>

#include <QFileInfo>
#include <QtTest>

#include "report_fixture.h"
#include "storage/io_error_text.h"
#include "storage/results_format.h"

using namespace reporttest;

namespace {

const QByteArray kTable = QByteArray(
    R"(Registro  Clave                Edición           Tiempo total  Tiempo corregido  Corrección  Tarea preliminar
       1  5/3/1993             completa                2:30.0            2:20.0      0:10.0            0:20.5
       2  Ana                  básica                  0:19.8
       3                       completa                0: 0.0            0: 0.0      0: 0.0            0: 0.0
       4  Una línea cualquier  otro, 1 campo           0: 0.0            0: 0.0      0: 0.0            0: 0.0
       5                       otro, 1 campo           0: 0.0            0: 0.0      0: 0.0            0: 0.0
       6  Núñez                completa                0:50.0            0:55.0      0:-5.0            0: 0.0
       7  Pérez, "J"           básica                  0: 0.0
       8  Curva                completa                3:43.0            3:40.0      0: 3.0            0:12.0
       9  Curva b              básica                  3:43.0
)");

// The 100 times of VaryingTimes as CSV cells.
QByteArray VaryingCells(int seed, char separator, char decimal) {
    QByteArray cells;
    for (int n = 0; n < 100; ++n) {
        const int hundredths = 25 + (n * 37 + seed * 11) % 100 * 4;
        cells += separator + QByteArray::number(hundredths / 100) + decimal +
                 QByteArray::number(hundredths % 100).rightJustified(2, '0');
    }
    return cells;
}

QByteArray Cells(const QByteArray& cell, int times, char separator) {
    QByteArray cells;
    for (int i = 0; i < times; ++i) cells += separator + cell;
    return cells;
}

// The CSV expected of the fixture, written out here from what the file holds.
QByteArray ExpectedCsv(char s, char d) {
    auto num = [d](QByteArray text) { return text.replace('.', d); };
    QByteArray header = "registro,clave,campos,tiempo_total,correccion,tarea_preliminar";
    for (int n = 0; n < 100; ++n) header += ",t" + QByteArray::number(n).rightJustified(2, '0');
    header.replace(',', s);
    QByteArray csv = (d == ',' ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + header + "\r\n";
    const QByteArray S(1, s);
    csv += "1" + S + "5/3/1993" + S + "104" + S + num("150.00") + S + num("10.00") + S +
           num("20.50") + Cells(num("1.50"), 100, s) + "\r\n";
    csv += "2" + S + "Ana" + S + "102" + S + num("19.75") + S + S + S + num("12.5") + S + "3" + S +
           num("1.75") + S + "0" + S + num("2.5") + Cells(num("0.00"), 95, s) + "\r\n";
    csv += "3" + S + S + "104" + S + num("0.00") + S + num("0.00") + S + num("0.00") +
           Cells(num("0.00"), 100, s) + "\r\n";
    csv += "4" + S + "Una línea cualquier" + S + "1" + S + S + S + Cells("", 100, s) + "\r\n";
    csv += "5" + S + S + "1" + S + S + S + Cells("", 100, s) + "\r\n";
    csv += "6" + S + "Núñez" + S + "104" + S + num("50.00") + S + num("-5.00") + S + num("0.00") +
           Cells(num("0.50"), 100, s) + "\r\n";
    csv += "7" + S + "\"Pérez, \"\"J\"\"\"" + S + "102" + S + num("0.00") + S + S +
           Cells(num("0.00"), 100, s) + "\r\n";
    csv += "8" + S + "Curva" + S + "104" + S + num("0.00") + S + num("3.00") + S + num("12.00") +
           VaryingCells(1, s, d) + "\r\n";
    csv +=
        "9" + S + "Curva b" + S + "102" + S + num("0.00") + S + S + VaryingCells(2, s, d) + "\r\n";
    return csv;
}

QByteArray Message(const QString& text) { return ("vadov-informe: " + text + "\n").toUtf8(); }

QByteArray UsageMessage(const QString& text) {
    return Message(text) + "Pruebe «vadov-informe --ayuda» para más información.\n";
}

}  // namespace

class ReportTextTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    QString fixture_;
    QByteArray fixtureBytes_;
    qint64 fixtureModified_ = 0;

    QString Path(const QString& name) const { return dir_.filePath(name); }

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        fixture_ = Path(QStringLiteral("datos.tbl"));
        fixtureBytes_ = FixtureBytes();
        QVERIFY(WriteFile(fixture_, fixtureBytes_));
        fixtureModified_ = QFileInfo(fixture_).lastModified().toMSecsSinceEpoch();
    }

    // Whatever the program was asked, the results file is as it was.
    void cleanup() {
        QCOMPARE(ReadFile(fixture_), fixtureBytes_);
        QCOMPARE(QFileInfo(fixture_).lastModified().toMSecsSinceEpoch(), fixtureModified_);
    }

    // One line per record the chooser lists, a record hidden behind a byte 26 not among them.
    void table() {
        const Outcome outcome = RunInforme({fixture_});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.out, kTable);
        QCOMPARE(outcome.err, QByteArray());
        std::vector<std::string> keys;
        QCOMPARE(ListRecordsInFile(fixture_.toStdString(), keys), 0);
        QCOMPARE(int(keys.size()), kFixtureRecords);
        QCOMPARE(outcome.out.count('\n'), kFixtureRecords + 1);
    }

    void csv_data() {
        QTest::addColumn<QStringList>("args");  // "@" stands for the results file
        QTest::addColumn<QString>("output");    // empty: the standard output
        QTest::addColumn<QByteArray>("expected");
        const QByteArray standard = ExpectedCsv(',', '.');
        const QByteArray spanish = ExpectedCsv(';', ',');
        QTest::newRow("standard output") << QStringList{"--csv", "@"} << "" << standard;
        QTest::newRow("dash") << QStringList{"--csv", "-", "@"} << "" << standard;
        QTest::newRow("output before the file")
            << QStringList{"--csv", "salida.csv", "@"} << "salida.csv" << standard;
        QTest::newRow("output after the file")
            << QStringList{"@", "--csv", "salida.csv"} << "salida.csv" << standard;
        QTest::newRow("output with =")
            << QStringList{"--csv=salida.csv", "@"} << "salida.csv" << standard;
        QTest::newRow("spanish") << QStringList{"--csv-es", "@"} << "" << spanish;
        QTest::newRow("spanish to a file")
            << QStringList{"--csv-es", "hoja.csv", "@"} << "hoja.csv" << spanish;
    }

    void csv() {
        QFETCH(QStringList, args);
        QFETCH(QString, output);
        QFETCH(QByteArray, expected);
        args.replaceInStrings(QRegularExpression("^@$"), fixture_);
        QFile::remove(Path(output));
        const Outcome outcome = RunInforme(args, dir_.path());
        QCOMPARE(outcome.err, QByteArray());
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(output.isEmpty() ? outcome.out : ReadFile(Path(output)), expected);
        if (!output.isEmpty()) QCOMPARE(outcome.out, QByteArray());
    }

    // The number cells of fields of every form, in records with each field in all its 103
    // number fields, repeated until the file is read in several pieces and lines cross from one
    // piece to the next.
    void csvNumberForms_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("cell");  // with a point; the Spanish variant has a comma
        QTest::newRow("comma") << QByteArray("2,23") << QByteArray("2.23");
        QTest::newRow("point") << QByteArray("2.23") << QByteArray("2.23");
        QTest::newRow("digits only") << QByteArray("7") << QByteArray("7");
        QTest::newRow("minus") << QByteArray("-1,50") << QByteArray("-1.50");
        QTest::newRow("plus") << QByteArray("+1,5") << QByteArray("+1.5");
        QTest::newRow("leading spaces") << QByteArray("  5,25") << QByteArray("5.25");
        QTest::newRow("no integer part") << QByteArray(",5") << QByteArray(".5");
        QTest::newRow("no fraction") << QByteArray("5,") << QByteArray("5.");
        QTest::newRow("16 characters")
            << QByteArray("12345678901234,5") << QByteArray("12345678901234.5");
        QTest::newRow("17 characters")
            << QByteArray("123456789012345,6") << QByteArray("123456789012345.6");
        QTest::newRow("exponent") << QByteArray("1,5e3") << QByteArray("1500");
        QTest::newRow("two commas") << QByteArray("1,2,3") << QByteArray("0");
        QTest::newRow("comma and point") << QByteArray("1,2.3") << QByteArray("0");
        QTest::newRow("separator alone") << QByteArray(",") << QByteArray("0");
        QTest::newRow("empty") << QByteArray("") << QByteArray("0");
        QTest::newRow("minus alone") << QByteArray("-") << QByteArray("0");
        QTest::newRow("minus inside") << QByteArray("1-2") << QByteArray("0");
        QTest::newRow("byte above 127") << QByteArray("2,2\xE9") << QByteArray("0");
        QTest::newRow("letter") << QByteArray("2,2x") << QByteArray("0");
        QTest::newRow("trailing space") << QByteArray("2,25 ") << QByteArray("0");
    }

    void csvNumberForms() {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, cell);
        QByteArray line = "clave";
        for (int i = 0; i < 103; ++i) line += "\t" + field;
        line += "\r\n";
        QByteArray row = ",clave,104";
        for (int i = 0; i < 103; ++i) row += "," + cell;
        row += "\r\n";
        QByteArray bytes;
        const QByteArray header = ExpectedCsv(',', '.');
        QByteArray expected = header.left(header.indexOf('\n') + 1);
        for (int k = 1; bytes.size() < 3 * 64 * 1024; ++k) {
            bytes += line;
            expected += QByteArray::number(k) + row;
        }
        const QString path = Path(QStringLiteral("formas.tbl"));
        QVERIFY(WriteFile(path, bytes));
        const Outcome standard = RunInforme({"--csv", path});
        QCOMPARE(standard.err, QByteArray());
        QCOMPARE(standard.exitCode, 0);
        QCOMPARE(standard.out, expected);
        const Outcome spanish = RunInforme({"--csv-es", path});
        QCOMPARE(spanish.exitCode, 0);
        QByteArray expectedSpanish = "\xEF\xBB\xBF" + expected;
        QCOMPARE(spanish.out, expectedSpanish.replace(',', ';').replace('.', ','));
    }

    void helpAndVersion() {
        const Outcome help = RunInforme({"--ayuda"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith("Uso: vadov-informe [OPCIONES] FICHERO\n"));
        for (const char* option : {"--csv [SALIDA]", "--csv-es [SALIDA]", "--grafico K SALIDA",
                                   "--pdf SALIDA.pdf", "--registros LISTA", "--numeros", "--orden",
                                   "--edicion", "--version", "Códigos de salida"})
            QVERIFY2(help.out.contains(option), option);
        QCOMPARE(RunInforme({"-h"}).out, help.out);
        const Outcome version = RunInforme({"--version"});
        QCOMPARE(version.exitCode, 0);
        QVERIFY2(QRegularExpression("^vadov-informe \\d+\\.\\d+\\.\\d+\\n$")
                     .match(QString::fromUtf8(version.out))
                     .hasMatch(),
                 version.out.constData());
    }

    void errors_data() {
        QTest::addColumn<QStringList>("args");  // "@" the results file, "%" the work folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");

        QTest::newRow("unknown option")
            << QStringList{"--colores", "@"} << 1 << UsageMessage("opción desconocida: --colores");
        QTest::newRow("no file") << QStringList{"--csv"} << 1
                                 << UsageMessage("falta el FICHERO de resultados");
        QTest::newRow("two files")
            << QStringList{"@", "otro.tbl"} << 1 << UsageMessage("sobra el argumento «otro.tbl»");
        QTest::newRow("chart without arguments") << QStringList{"@", "--grafico"} << 1
                                                 << UsageMessage("falta el argumento de --grafico");
        QTest::newRow("chart without output")
            << QStringList{"--grafico", "2"} << 1 << UsageMessage("falta la SALIDA de --grafico");
        QTest::newRow("chart of record 0")
            << QStringList{"--grafico", "0", "g.png", "@"} << 1
            << UsageMessage(
                   "valor no válido para --grafico: «0» (el número de un registro, desde 1)");
        QTest::newRow("chart of no picture")
            << QStringList{"--grafico", "1", "g.gif", "@"} << 1
            << UsageMessage("la SALIDA de --grafico ha de acabar en .png, .svg o .pdf: «g.gif»");
        QTest::newRow("report not pdf")
            << QStringList{"--pdf", "informe.png", "@"} << 1
            << UsageMessage("la SALIDA de --pdf ha de acabar en .pdf: «informe.png»");
        QTest::newRow("two outputs")
            << QStringList{"--csv", "--pdf", "i.pdf", "@"} << 1
            << UsageMessage("no caben juntas --csv y --pdf: el informe tiene una sola salida");
        QTest::newRow("number set")
            << QStringList{"--grafico", "1", "g.png", "--numeros", "tres", "@"} << 1
            << UsageMessage("valor no válido para --numeros: «tres» (todos, pares, impares)");
        QTest::newRow("direction")
            << QStringList{"--pdf", "i.pdf", "--orden=arriba", "@"} << 1
            << UsageMessage("valor no válido para --orden: «arriba» (ascendente, descendente)");
        QTest::newRow("edition")
            << QStringList{"--pdf", "i.pdf", "--edicion", "total", "@"} << 1
            << UsageMessage("valor no válido para --edicion: «total» (completa, basica)");
        QTest::newRow("edition without its value")
            << QStringList{"--pdf", "i.pdf", "@", "--edicion"} << 1
            << UsageMessage("falta el argumento de --edicion");
        QTest::newRow("record list")
            << QStringList{"--pdf", "i.pdf", "--registros", "3-1", "@"} << 1
            << UsageMessage(
                   "valor no válido para --registros: «3-1» (números de registro desde 1 y "
                   "tramos, como 1,3-5)");
        QTest::newRow("record list without a report")
            << QStringList{"--registros", "1", "@"} << 1
            << UsageMessage("--registros solo vale con --pdf");
        QTest::newRow("chart options without a chart")
            << QStringList{"--csv", "--numeros", "pares", "@"} << 1
            << UsageMessage("--numeros solo vale con --grafico o --pdf");

        QTest::newRow("no such file")
            << QStringList{"%/no.tbl"} << 2
            << Message("%/no.tbl: " + QString::fromStdString(IoErrorText(2)));
        QTest::newRow("no such folder")
            << QStringList{"--csv", "%/no/datos.tbl"} << 2
            << Message("%/no/datos.tbl: " + QString::fromStdString(IoErrorText(3)));
        QTest::newRow("a folder") << QStringList{"--pdf", "i.pdf", "%"} << 2
                                  << Message("%: " + QString::fromStdString(IoErrorText(5)));

        QTest::newRow("chart of a record past the end")
            << QStringList{"--grafico", "10", "g.png", "@"} << 3
            << Message("@: no hay registro 10 (el fichero tiene 9 registros)");
        QTest::newRow("report of records past the end")
            << QStringList{"--pdf", "i.pdf", "--registros", "2,8-12", "@"} << 3
            << Message("@: no hay registro 10 (el fichero tiene 9 registros)");
        QTest::newRow("the hidden line is no record")
            << QStringList{"--grafico", "10", "g.svg", "@"} << 3
            << Message("@: no hay registro 10 (el fichero tiene 9 registros)");

        for (const char* option : {"--csv", "--csv-es"}) {
            QTest::addRow("%s into a missing folder", option)
                << QStringList{option, "%/no/s.csv", "@"} << 4
                << Message("%/no/s.csv: " + QString::fromStdString(IoErrorText(3)));
        }
        QTest::newRow("csv onto a folder")
            << QStringList{"--csv", "%", "@"} << 4
            << Message("%: " + QString::fromStdString(IoErrorText(5)));
        QTest::newRow("chart into a missing folder")
            << QStringList{"--grafico", "1", "%/no/g.png", "@"} << 4
            << Message("%/no/g.png: " + QString::fromStdString(IoErrorText(3)));
        QTest::newRow("report into a missing folder")
            << QStringList{"--pdf", "%/no/i.pdf", "@"} << 4
            << Message("%/no/i.pdf: " + QString::fromStdString(IoErrorText(3)));
        QTest::newRow("csv onto the results file")
            << QStringList{"--csv", "@", "%/../" + QFileInfo(dir_.path()).fileName() + "/datos.tbl"}
            << 4 << Message("@: es el fichero de resultados, en el que no se escribe");
        // Outputs go through the results files' handle, which takes only regular files.
        QTest::newRow("csv to a device")
            << QStringList{"--csv", "/dev/full", "@"} << 4
            << Message("/dev/full: " + QString::fromStdString(IoErrorText(5)));
    }

    void errors() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        args.replaceInStrings(QRegularExpression("^@$"), fixture_);
        args.replaceInStrings(QRegularExpression("^%"), dir_.path());
        message.replace("@:", fixture_.toUtf8() + ':');
        message.replace("%", dir_.path().toUtf8());
        const Outcome outcome = RunInforme(args, dir_.path());
        QCOMPARE(outcome.err, message);
        QCOMPARE(outcome.exitCode, exitCode);
        QCOMPARE(outcome.out, QByteArray());
        for (const char* made : {"g.png", "g.svg", "i.pdf"}) QVERIFY(!QFile::exists(Path(made)));
    }

    // The chart and the report are drawn by the picture program, found where it is installed
    // relative to vadov-informe; without it the CSV is still written and a chart is refused.
    void pictureProgramWhereInstalled() {
        const QString bin = Path(QStringLiteral("instalado/bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString informe = bin + "/vadov-informe";
        QVERIFY(QFile::copy(QStringLiteral(VADOV_INFORME), informe));
        const QString pictures =
            QDir::cleanPath(bin + "/" + QStringLiteral(VADOV_PICTURE_PROGRAM_FROM_BIN));
        const QString chart = Path(QStringLiteral("g.png"));
        const QStringList chartArgs{"--grafico", "8", chart, fixture_};

        Outcome outcome = RunProgram(informe, chartArgs);
        QCOMPARE(outcome.err, Message(QDir::toNativeSeparators(pictures) +
                                      ": falta el programa que dibuja gráficos e informes"));
        QCOMPARE(outcome.exitCode, 4);
        QVERIFY(!QFile::exists(chart));
        const Outcome csv = RunProgram(informe, {"--csv", fixture_});
        QCOMPARE(csv.exitCode, 0);
        QCOMPARE(csv.out, RunInforme({"--csv", fixture_}).out);

        QVERIFY(QDir().mkpath(QFileInfo(pictures).path()));
        QVERIFY(QFile::copy(QStringLiteral(VADOV_INFORME_GRAFICOS), pictures));
        outcome = RunProgram(informe, chartArgs);
        QCOMPARE(outcome.err, QByteArray());
        QCOMPARE(outcome.exitCode, 0);
        const QByteArray drawn = ReadFile(chart);
        QVERIFY(QFile::remove(chart));
        QCOMPARE(drawn.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        // The same picture as the program built beside vadov-informe draws.
        QCOMPARE(RunInforme(chartArgs).exitCode, 0);
        QCOMPARE(ReadFile(chart), drawn);
        QVERIFY(QFile::remove(chart));
    }

    // The table going to a standard output that cannot take it.
    void tableToAFullDevice() {
        const Outcome outcome = RunInforme({fixture_}, dir_.path(), QStringLiteral("/dev/full"));
        QCOMPARE(outcome.exitCode, 4);
        QCOMPARE(outcome.err,
                 Message("salida estándar: " + QString::fromStdString(WriteFailureText())));
    }

    // A device or a pipe is read as "Cargar" reads it: what the lister answers for it, the
    // program reports.
    void deviceAsResultsFile() {
        const std::string device = "/dev/null";
        std::vector<std::string> keys;
        const int code = ListRecordsInFile(device, keys);
        const Outcome outcome = RunInforme({QString::fromStdString(device)});
        if (code == 0) {
            QCOMPARE(outcome.exitCode, 0);
            QCOMPARE(outcome.err, QByteArray());
        } else {
            QCOMPARE(outcome.exitCode, 2);
            QCOMPARE(outcome.err,
                     Message(QString::fromStdString(device + ": " + IoErrorText(code))));
        }
    }
};

QTEST_GUILESS_MAIN(ReportTextTest)
#include "tst_report_text.moc"
