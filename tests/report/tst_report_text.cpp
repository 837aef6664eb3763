// vadov-informe run as a process on a results file of both editions' records and foreign
// lines: the table, the CSV and its Spanish-spreadsheet variant, the command line's forms, and
// every error with its exit code and message; the results file is never written.

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <QFileInfo>
#include <QStandardPaths>
#include <QtTest>

#include "report_fixture.h"
#include "storage/io_error_text.h"
#include "storage/results_format.h"

using namespace reporttest;

namespace {

// At 80 columns, the width of anything that is not a terminal: no room for the ratio after
// the errors (which the fixture has no events file for).
const QByteArray kTable = QByteArray(
    R"(Reg. Clave               Edición    Total Aciertos  Media Mediana    DT Errores
   1 5/3/1993            completa  150,00      100   1,50    1,50  0,00     n/c
   2 Ana                 ajeno      19,75        4   4,94    2,75  5,07     n/c
   3                     completa    0,00        0                          n/c
   4 Una línea cualquier ajeno                   0                          n/c
   5                     ajeno                   0                          n/c
   6 Núñez               completa   50,00      100   0,50    0,50  0,00     n/c
   7 Pérez, "J"          básica      0,00        0                          n/c
   8 Curva               completa    0,00      100   2,23    2,23  1,16     n/c
   9 Curva b             básica      0,00      100   2,23    2,23  1,16     n/c

Tiempos en segundos. Total: el tiempo total guardado en el registro
(tiempo_total del CSV). Aciertos: números con un tiempo mayor que 0; Media,
Mediana y DT (desviación típica): del tiempo por número de los aciertos.
Errores: pulsaciones en una casilla sin el número pedido, del fichero de sucesos
(.eventos.csv) junto al de resultados. n/c en Errores y los demás sucesos: no
constan los sucesos del registro (un programa que no los guarda, o grabado tras
cargarlo). ajeno: no es un registro de VADOV; el aviso de la salida de errores
dice por qué.
)");

// The 100 times of VaryingTimes as CSV cells.
QByteArray VaryingCells(int seed, char separator, char decimal) {
    QByteArray cells;
    for (int n = 0; n < 100; ++n) {
        // The remainder is taken before the product by 4, so the times run from 0,25 to 4,21 s in
        // steps of 4 hundredths. As 37 has no factor in common with 100, the hundred numbers take
        // each of the hundred values once, and seed only shifts which number gets which: for seed
        // 1 number 00 gets 25 + 11 * 4 = 69, for seed 2 it gets 113. That is why "Curva" and
        // "Curva b" have the same mean, median and deviation in kTable.
        const int hundredths = 25 + (n * 37 + seed * 11) % 100 * 4;
        // The fraction is padded to two digits: 101 hundredths must read 1.01, not 1.1.
        cells += separator + QByteArray::number(hundredths / 100) + decimal +
                 QByteArray::number(hundredths % 100).rightJustified(2, '0');
    }
    return cells;
}

// Each cell brings the separator before it, so the result is appended to a row that does not end
// in one. With an empty cell it gives just the separators: Cells("", 95, s) is 95 empty cells.
QByteArray Cells(const QByteArray& cell, int times, char separator) {
    QByteArray cells;
    for (int i = 0; i < times; ++i) cells += separator + cell;
    return cells;
}

// CSV rows of records without events: their four event cells are empty; the header names them.
QByteArray WithoutEvents(QByteArray csv, char s) {
    // Takes rows that end in CR LF and puts four more cells before that line end. The header is
    // told from the records by two of its column names in the same row; a record's warning says
    // "tiempo total" with a space, so it does not match.
    const QByteArray names =
        QByteArray(",errores,numeros_erroneos,primera_pulsacion,pausa_maxima").replace(',', s);
    QByteArray out;
    for (const QByteArray& row : csv.split('\n')) {
        // The text after the last line feed is an empty piece, not a row.
        if (row.isEmpty()) continue;
        const QByteArray cells =
            row.contains("registro") && row.contains("tiempo_total") ? names : QByteArray(4, s);
        // The split took the LF away and the CR is still the row's last character: it is cut off
        // here and written again after the new cells. A row given with LF alone would lose a
        // character of its last cell.
        out += row.left(row.size() - 1) + cells + "\r\n";
    }
    return out;
}

// The CSV expected of the fixture, written out here from what the file holds; file is the
// results file's name as given. A number not reached (its time reads 0) is an empty cell.
QByteArray ExpectedCsv(char s, char d, const QByteArray& file) {
    // Numbers are written below with a point and take the decimal mark of the dialect here; text
    // is a copy, so replacing in it leaves the caller's bytes alone.
    auto num = [d](QByteArray text) { return text.replace('.', d); };
    QByteArray header = "registro,clave,campos,tiempo_total,correccion,tarea_preliminar";
    for (int n = 0; n < 100; ++n) header += ",t" + QByteArray::number(n).rightJustified(2, '0');
    header += ",fichero,aviso";
    // The names are joined with commas and changed to the dialect's separator in one go, which
    // works because no column name has a comma in it.
    header.replace(',', s);
    // Only the Spanish variant, told by its decimal comma, starts with the UTF-8 byte order mark,
    // ahead of the first column's name.
    QByteArray csv = (d == ',' ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + header + "\r\n";
    const QByteArray S(1, s);
    // The two ways a row closes: with the file's name and an empty aviso for a record of the
    // program's, or with the reason in aviso for a line without TABs.
    const QByteArray end = S + file + S + "\r\n";
    const QByteArray noTab = S + file + S + "no tiene ningún TAB\r\n";
    csv += "1" + S + "5/3/1993" + S + "104" + S + num("150.00") + S + num("10.00") + S +
           num("20.50") + Cells(num("1.50"), 100, s) + end;
    // A record of 102 fields has no correction or preliminary task, so two empty cells follow its
    // total. Then come t00 to t04, with t03 empty because its field is «abc», and 95 empty cells
    // up to t99. The four times that count, 12.5 + 3 + 1.75 + 2.5, add up to the 19.75 of the
    // total.
    csv += "2" + S + "Ana" + S + "102" + S + num("19.75") + S + S + S + num("12.5") + S + "3" + S +
           num("1.75") + S + S + num("2.5") + Cells("", 95, s) + S + file + S +
           "el tiempo del número 03 no es un número («abc»)\r\n";
    csv += "3" + S + S + "104" + S + num("0.00") + S + num("0.00") + S + num("0.00") +
           Cells("", 100, s) + end;
    // With no TAB the whole line is one field, shown as the key: campos is 1, and the total, the
    // correction, the preliminary task and the hundred times are empty cells. Record 5 is the same
    // with an empty key.
    csv += "4" + S + "Una línea cualquier" + S + "1" + S + S + S + Cells("", 100, s) + noTab;
    csv += "5" + S + S + "1" + S + S + S + Cells("", 100, s) + noTab;
    csv += "6" + S + "Núñez" + S + "104" + S + num("50.00") + S + num("-5.00") + S + num("0.00") +
           Cells(num("0.50"), 100, s) + end;
    // The quotation marks within the key make it a quoted cell in both dialects, each inner mark
    // doubled; the comma alone would call for quotes only where it is the separator.
    csv += "7" + S + "\"Pérez, \"\"J\"\"\"" + S + "102" + S + num("0.00") + S + S +
           Cells("", 100, s) + end;
    csv += "8" + S + "Curva" + S + "104" + S + num("0.00") + S + num("3.00") + S + num("12.00") +
           VaryingCells(1, s, d) + end;
    csv += "9" + S + "Curva b" + S + "102" + S + num("0.00") + S + S + VaryingCells(2, s, d) + end;
    return WithoutEvents(csv, s);
}

// Every message expected here goes through this: the program's name before it, one line feed after
// it, in UTF-8 whatever the test's source of the text.
QByteArray Message(const QString& text) { return ("vadov-informe: " + text + "\n").toUtf8(); }

// The messages without the warnings of records that are not the program's.
QByteArray WithoutWarnings(const QByteArray& err) {
    // Empty pieces are dropped and each kept line gets its line feed back, so a standard error of
    // nothing but such warnings comes out empty and can be compared with an empty array.
    QByteArray kept;
    for (const QByteArray& line : err.split('\n')) {
        if (!line.isEmpty() && !line.contains(": no es un registro de VADOV: "))
            kept += line + '\n';
    }
    return kept;
}

QByteArray UsageMessage(const QString& text) {
    return Message(text) + "Pruebe «vadov-informe --ayuda» para más información.\n";
}

}  // namespace

// Qt Test runs initTestCase once, then the slots in the order they are declared, each with the
// rows of its _data slot, and cleanup after every row. The tests share one temporary folder, and
// several write the same file name there, so each writes its own input again or removes the old
// output before it relies on it. Only the fixture must stay untouched from beginning to end.
class ReportTextTest : public QObject {
    Q_OBJECT

  private:
    // Holds the fixture, the other inputs and nearly all the outputs; it is removed with the
    // object. Many runs also have it as their working folder, so a relative output such as
    // "salida.csv" is found again through Path.
    QTemporaryDir dir_;
    QString fixture_;
    QByteArray fixtureBytes_;
    // In milliseconds since the epoch, taken once the fixture is written. It tells a rewrite that
    // left the same bytes, which comparing the contents cannot.
    qint64 fixtureModified_ = 0;

    QString Path(const QString& name) const { return dir_.filePath(name); }

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        fixture_ = Path(QStringLiteral("datos.tbl"));
        fixtureBytes_ = FixtureBytes();
        QVERIFY(WriteFile(fixture_, fixtureBytes_));
        fixtureModified_ = QFileInfo(fixture_).lastModified().toMSecsSinceEpoch();
        // The folder's name ends in .xlsx so that the row "xlsx onto a folder" gets past the check
        // of the output's ending, which answers with exit code 1, and reaches the refusal of a
        // folder, exit code 4.
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("carpeta.xlsx")));
        // Outputs that are the results file under other names.
        QVERIFY(QFile::link(fixture_, Path(QStringLiteral("enlace.csv"))));
        // A second link, since --xlsx refuses an output by its ending before anything else:
        // through enlace.csv the test would never get to the check that the output is the results
        // file.
        QVERIFY(QFile::link(fixture_, Path(QStringLiteral("enlace.xlsx"))));
        // The second file of the rows that give two. Its single record has a key that does not
        // begin with "Zoe", and its number of records is below the 12 that one row asks for, so
        // both files fail to match in those rows.
        QVERIFY(WriteFile(Path(QStringLiteral("otro.tbl")),
                          Record("Otro", "0,00", Repeat("0,00", 100))));
    }

    // Whatever the program was asked, the results file is as it was.
    void cleanup() {
        // Runs after every data row as well, so a change to the fixture is reported at the row
        // that made it and not at some later test.
        QCOMPARE(ReadFile(fixture_), fixtureBytes_);
        QCOMPARE(QFileInfo(fixture_).lastModified().toMSecsSinceEpoch(), fixtureModified_);
    }

    // One line per record the chooser lists, a record hidden behind a byte 26 not among them.
    void table() {
        const Outcome outcome = RunReport({fixture_});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.out, kTable);
        QCOMPARE(outcome.err, FixtureWarnings(fixture_));
        // The records are counted a second time with the program's own lister, so that the report
        // and the lister cannot disagree on how many the file has, nor on where it ends.
        std::vector<std::string> keys;
        QCOMPARE(ListRecordsInFile(fixture_.toStdString(), keys), 0);
        QCOMPARE(int(keys.size()), kFixtureRecords);
        // Up to the blank line the output is the title row and the nine records. The cut leaves
        // out the line feed of the last one, so ten lines hold nine line feeds, exactly the number
        // of records.
        QCOMPARE(outcome.out.left(outcome.out.indexOf("\n\n")).count('\n'), kFixtureRecords);
    }

    void csv_data() {
        QTest::addColumn<QStringList>("args");  // "@" stands for the results file
        QTest::addColumn<QString>("output");    // empty: the standard output
        QTest::addColumn<QByteArray>("expected");
        // Each expected text holds the file's name as the program is given it, so it is built from
        // the same fixture_ that csv() puts in the place of "@".
        const QByteArray standard = ExpectedCsv(',', '.', fixture_.toUtf8());
        const QByteArray spanish = ExpectedCsv(';', ',', fixture_.toUtf8());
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
        // Only an argument that is "@" and nothing else is replaced; the place of the file among
        // the arguments, before or after the output, is what several rows are about.
        args.replaceInStrings(QRegularExpression("^@$"), fixture_);
        // Several rows write salida.csv. Without this, a run that wrote nothing would pass with
        // the file of the row before.
        QFile::remove(Path(output));
        const Outcome outcome = RunReport(args, dir_.path());
        QCOMPARE(outcome.err, FixtureWarnings(fixture_));
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(output.isEmpty() ? outcome.out : ReadFile(Path(output)), expected);
        // With an output file the standard output stays empty: the CSV goes to one place, not to
        // both.
        if (!output.isEmpty()) QCOMPARE(outcome.out, QByteArray());
    }

    // The number cells of fields of every form, in records with each field in all its 103
    // number fields, repeated until the file is read in several pieces and lines cross from one
    // piece to the next.
    void csvNumberForms_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("cell");  // with a point; the Spanish variant has a comma
        // A field that is a number keeps its digits as they were written, with only the decimal
        // mark changed: "7" stays "7" and "5," becomes "5.", with no zeros added. A cell of "0"
        // here stands for a field that is no number, and csvNumberForms derives from it both the
        // warning and the empty time cells.
        QTest::newRow("comma") << QByteArray("2,23") << QByteArray("2.23");
        QTest::newRow("point") << QByteArray("2.23") << QByteArray("2.23");
        QTest::newRow("digits only") << QByteArray("7") << QByteArray("7");
        QTest::newRow("minus") << QByteArray("-1,50") << QByteArray("-1.50");
        QTest::newRow("plus") << QByteArray("+1,5") << QByteArray("+1.5");
        // Spaces before a number are accepted and left out of the cell; one after it, in the last
        // row, makes the field no number.
        QTest::newRow("leading spaces") << QByteArray("  5,25") << QByteArray("5.25");
        QTest::newRow("no integer part") << QByteArray(",5") << QByteArray(".5");
        QTest::newRow("no fraction") << QByteArray("5,") << QByteArray("5.");
        QTest::newRow("16 characters")
            << QByteArray("12345678901234,5") << QByteArray("12345678901234.5");
        QTest::newRow("17 characters")
            << QByteArray("123456789012345,6") << QByteArray("123456789012345.6");
        // The exponent is the one form here whose cell is the value worked out, 1500, and not the
        // digits of the field.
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
        // The key and 103 fields make the 104 of a record of the complete edition: the total, the
        // hundred times, the correction and the preliminary task. As the same field stands in all
        // of them, the CSV's different column order, with the times last, does not matter to the
        // expected row.
        QByteArray line = "clave";
        for (int i = 0; i < 103; ++i) line += "\t" + field;
        line += "\r\n";
        const QString path = Path(QStringLiteral("formas.tbl"));
        // A field that is no number makes the record one that is not the program's.
        const QByteArray warning = cell == "0" ? "el tiempo total no es un número («" +
                                                     QString::fromLatin1(field).toUtf8() +
                                                     "»), ni otros 102 campos"
                                               : QByteArray();
        // Quotes are added only around the dialect's own separator. The warning has a comma in "ni
        // otros 102 campos", so it is quoted in the standard CSV and bare in the Spanish one.
        // Quotation marks are not doubled here, as none of the fields tried has one.
        auto quoted = [](const QByteArray& text, char separator) {
            return text.contains(separator) ? '"' + text + '"' : text;
        };
        // A time that is no number above 0 is a number not reached: an empty cell.
        const bool reached = cell != "0" && !cell.startsWith('-');
        // For "-1,50" the total, the correction and the preliminary task show -1.50, while the
        // hundred time cells are empty; for "2,23" all 103 show 2.23.
        const QByteArray timeCell = reached ? cell : QByteArray();
        // A record of the program's first, so that the file is a results file.
        QByteArray bytes = Record("bien", "1,00", Repeat("1,00", 100), "\t0,00\t0,00");
        QByteArray expected =
            "1,bien,104,1.00,0.00,0.00" + Cells("1.00", 100, ',') + "," + path.toUtf8() + ",\r\n";
        QByteArray expectedSpanish =
            "1;bien;104;1,00;0,00;0,00" + Cells("1,00", 100, ';') + ";" + path.toUtf8() + ";\r\n";
        // Lines are added until the file has 196,608 bytes, three times 64 KiB. Line lengths
        // differ with the field, so the joins between pieces fall at different places of a line in
        // each data row; with the empty field a line has 110 bytes and there are nearly 1,800 of
        // them. k begins at 2 because record 1 is "bien", and it is the number expected in the
        // first column.
        for (int k = 2; bytes.size() < 3 * 64 * 1024; ++k) {
            bytes += line;
            QByteArray numbers, numbersSpanish;
            for (int i = 0; i < 103; ++i) {
                // The first three cells are the total, the correction and the preliminary task,
                // which keep any number; the hundred after them are times.
                const QByteArray shown = i < 3 ? cell : timeCell;
                numbers += "," + shown;
                numbersSpanish += ";" + QByteArray(shown).replace('.', ',');
            }
            expected += QByteArray::number(k) + ",clave,104" + numbers + "," + path.toUtf8() + "," +
                        quoted(warning, ',') + "\r\n";
            expectedSpanish += QByteArray::number(k) + ";clave;104" + numbersSpanish + ";" +
                               path.toUtf8() + ";" + quoted(warning, ';') + "\r\n";
        }
        QVERIFY(WriteFile(path, bytes));
        // Only the header line of these is used, cut after its line feed; in the Spanish one that
        // includes the byte order mark. The records are those put together in the loop.
        const QByteArray header = ExpectedCsv(',', '.', {});
        const QByteArray headerSpanish = ExpectedCsv(';', ',', {});
        const Outcome standard = RunReport({"--csv", path});
        QCOMPARE(standard.exitCode, 0);
        QCOMPARE(standard.out,
                 header.left(header.indexOf('\n') + 1) + WithoutEvents(expected, ','));
        // One warning for each line of the file but the first, which is a record of the program's;
        // none at all when the field is a number.
        QCOMPARE(standard.err.count('\n'), warning.isEmpty() ? 0 : int(bytes.count('\n')) - 1);
        const Outcome spanish = RunReport({"--csv-es", path});
        QCOMPARE(spanish.exitCode, 0);
        QCOMPARE(spanish.out, headerSpanish.left(headerSpanish.indexOf('\n') + 1) +
                                  WithoutEvents(expectedSpanish, ';'));
    }

    // The figures of an even-numbers test stopped after 18, ascending (times 1 to 10 s), and
    // of an odd-numbers test stopped after 81, descending (99 took 1 s, 81 10 s): the halves
    // follow the test's direction, which only the times tell.
    void figuresInTheTable() {
        const QString path = Path(QStringLiteral("cifras.tbl"));
        QVERIFY(WriteFile(path, FiguresBytes()));
        const Outcome outcome = RunReport({path});
        QCOMPARE(outcome.err, QByteArray());
        QCOMPARE(outcome.exitCode, 0);
        const QList<QByteArray> lines = outcome.out.split('\n');
        // The ten times add up to 55 s, so the mean and the median are 5,50. The squares of the
        // differences from the mean add up to 82,5, and the deviation divides by one less than the
        // count: the root of 82,5 / 9 is 3,03.
        QCOMPARE(lines[1],
                 "   1 Pares               completa   55,00       10   5,50    5,50  3,03     n/c");
        QCOMPARE(lines[2],
                 "   2 Impares             completa   55,00       10   5,50    5,50  3,03     n/c");
        // Widths are counted in characters after decoding, because an accented letter or "ª" takes
        // two bytes in UTF-8 and one column on the screen.
        for (const QByteArray& line : lines)
            QVERIFY2(QString::fromUtf8(line).size() <= 80, line.constData());

        // A terminal of 140 columns has room for every column up to the slowest numbers.
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        QVERIFY2(!script.isEmpty(), "script (util-linux) is needed");
        // script runs the command on a pseudo-terminal, whose width stty sets before the program
        // asks for it; through a plain pipe the table would have the 80 columns of kTable. The
        // pseudo-terminal turns each LF into CR LF, which is undone here so that lines can be
        // compared by their ends. The paths stand between single quotes for the shell, so they
        // must not contain one.
        auto onTerminal = [&](int columns) {
            const QString command =
                QStringLiteral("stty cols %1; '%2' '%3'").arg(columns).arg(VADOV_INFORME, path);
            return RunProgram(script, {"-qec", command, "/dev/null"}).out.replace("\r\n", "\n");
        };
        // 140 lies between two widths of columnThatExactlyFills_data: the slowest numbers need
        // 135, and the next column, the first press, needs 145.
        const QList<QByteArray> wide = onTerminal(140).split('\n');
        QVERIFY2(wide[0].endsWith("2.ª/1.ª Corregido Corrección Tarea prel. Más lentos"),
                 wide[0].constData());
        // The ratio is the second half over the first: 6 + 7 + 8 + 9 + 10 = 40 over 1 + 2 + 3 + 4
        // + 5 = 15, which is 2,67. The corrected time is the total less the correction, 55 - 2 =
        // 53. The slowest numbers go from the slowest down, 18 having taken 10 s.
        QVERIFY2(wide[1].endsWith("2,67     53,00       2,00        4,00 18 16 14 12 10"),
                 wide[1].constData());
        // The same 2,67, because the halves are taken from 99 down. Read in ascending order the
        // slow numbers near 81 would come first and the ratio would be 15 / 40, or 0,38.
        QVERIFY2(wide[2].endsWith("2,67     55,00       0,00        0,00 81 83 85 87 89"),
                 wide[2].constData());
        for (const QByteArray& line : wide)
            QVERIFY2(QString::fromUtf8(line).size() <= 140, line.constData());
        // A narrow one drops the columns that do not fit, never the key.
        const QByteArray narrow = onTerminal(50);
        // The columns up to the errors are there at any width: at 50 the row is the same, 79
        // characters long, as without a terminal.
        QVERIFY2(narrow.contains("\n   2 Impares             completa   55,00       10   5,50    "
                                 "5,50  3,03     n/c\n"),
                 narrow.constData());
        QVERIFY(onTerminal(50).contains("Clave"));
    }

    // A column is shown when the terminal has room for it to the last character, not one
    // character before: at each width that a column exactly fills, and one less.
    void columnThatExactlyFills_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("lastTitle");
        // Each width is the one before plus a space and the new column. The columns up to Errores
        // take 79, and "2.ª/1.ª" has 7 characters: 79 + 1 + 7 = 87. Then "Corregido" gives 97 and
        // "Corrección" 108. "Tarea prel." takes the row to 120, and the five slowest numbers, 14
        // characters wide, to 135. A changed title or column width moves every number after it.
        QTest::newRow("ratio fills 87") << 87 << QStringLiteral("2.ª/1.ª");
        QTest::newRow("86") << 86 << QStringLiteral("Errores");
        QTest::newRow("corrected fills 97") << 97 << QStringLiteral("Corregido");
        QTest::newRow("96") << 96 << QStringLiteral("2.ª/1.ª");
        QTest::newRow("correction fills 108") << 108 << QStringLiteral("Corrección");
        QTest::newRow("107") << 107 << QStringLiteral("Corregido");
        QTest::newRow("slowest fill 135") << 135 << QStringLiteral("Más lentos");
        QTest::newRow("134") << 134 << QStringLiteral("Tarea prel.");
        QTest::newRow("first press fills 145") << 145 << QStringLiteral("1.ª puls.");
        QTest::newRow("wrong numbers fill 171") << 171 << QStringLiteral("Errados");
        QTest::newRow("170") << 170 << QStringLiteral("Pausa máx.");
    }
    void columnThatExactlyFills() {
        QFETCH(int, columns);
        QFETCH(QString, lastTitle);
        const QString path = Path(QStringLiteral("cifras.tbl"));
        QVERIFY(WriteFile(path, FiguresBytes()));
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        QVERIFY2(!script.isEmpty(), "script (util-linux) is needed");
        const QString command =
            QStringLiteral("stty cols %1; '%2' '%3'").arg(columns).arg(VADOV_INFORME, path);
        const QStringList lines =
            QString::fromUtf8(RunProgram(script, {"-qec", command, "/dev/null"}).out)
                .replace("\r\n", "\n")
                .split('\n');
        // The title line is checked at its end, so this fails both when the expected column is
        // missing and when one more was let in.
        QVERIFY2(lines[0].endsWith(" " + lastTitle), qPrintable(lines[0]));
        // The full line of the widest record fills the terminal exactly when the last column
        // does; none is longer.
        int longest = 0;
        for (const QString& line : lines) longest = std::max(longest, int(line.size()));
        QVERIFY2(longest <= columns, qPrintable(lines.join('\n')));
        if (columns == 79 || columns == 89 || columns == 100 || columns == 127)
            QCOMPARE(longest, columns);
    }

    // Lines that are not the program's records: marked in the table and the CSV, one warning
    // each on the standard error naming the record, and the exit code of a file read; a file
    // of such lines only is refused by every output.
    void foreignRecords_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<QByteArray>("total");  // the table's total, the CSV's tiempo_total
        // A sound record, from which the rows below make a faulty one, so that the reason expected
        // is the one fault put in.
        const QByteArray record = Record("Ana", "150,00", Repeat("1,50", 100), "\t0,00\t0,00");
        QTest::newRow("three fields")
            << QByteArray("x\t1,00\t2,00\r\n")
            << QByteArray("tiene 3 campos (los de VADOV tienen 102 o 104)") << QByteArray("1,00");
        // Both lines of this file are a single record, since an LF without CR does not end one;
        // there is no TAB in it, hence no total either.
        QTest::newRow("a password file")
            << QByteArray("root:x:0:0:root:/root:/bin/bash\nbin:x:2:2::/bin:/usr/sbin/nologin\n")
            << QByteArray(
                   "no tiene ningún TAB; sus líneas acaban en LF sin CR (las de VADOV, en "
                   "CR LF)")
            << QByteArray();
        // Without the CR the two records run into one line. The last field of the first and the
        // key of the second become one field, shown as «0,00 Ana», so there are 104 + 104 - 1 =
        // 207 fields and not 208, and the preliminary task is no longer a number.
        QTest::newRow("a copy with LF line ends")
            << QByteArray(record + record).replace("\r\n", "\n")
            << QByteArray(
                   "tiene 207 campos (los de VADOV tienen 102 o 104); sus líneas acaban "
                   "en LF sin CR (las de VADOV, en CR LF); la tarea preliminar no es un "
                   "número («0,00 Ana»)")
            << QByteArray("150,00");
        QTest::newRow("a copy in UTF-8")
            << Record("Núñez", "150,00", Repeat("1,50", 100), "\t0,00\t0,00")
            << QByteArray("parece texto UTF-8 (VADOV escribe en Windows-1252)")
            << QByteArray("150,00");
        // The key, the total and 58 times are the 60 fields.
        QTest::newRow("cut at 60 fields")
            << Record("Ana", "150,00", Repeat("1,50", 58))
            << QByteArray("tiene 60 campos (los de VADOV tienen 102 o 104)")
            << QByteArray("150,00");
        // Fifty good times, 00 to 49, come before the bad one and 49 after it, so the count of
        // fields is right and the warning must name number 50.
        QTest::newRow("a time that is no number")
            << Record("Ana", "150,00", Repeat("1,50", 50) + "\t1;50" + Repeat("1,50", 49),
                      "\t0,00\t0,00")
            << QByteArray("el tiempo del número 50 no es un número («1;50»)")
            << QByteArray("150,00");
    }

    void foreignRecords() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, reason);
        QFETCH(QByteArray, total);
        // Alone, the lines are no results file: an error of their own, and no output.
        const QString alone = Path(QStringLiteral("solo-ajeno.tbl"));
        QVERIFY(WriteFile(alone, bytes));
        for (const QStringList& args : {QStringList{alone}, QStringList{"--csv", alone},
                                        QStringList{"--xlsx", Path("ajeno.xlsx"), alone},
                                        QStringList{"--pdf", Path("ajeno.pdf"), alone}}) {
            // The same refusal for each kind of output. The warnings of the single lines may come
            // before it on the standard error, so only the end is compared.
            const Outcome refused = RunReport(args);
            QCOMPARE(refused.exitCode, 5);
            QCOMPARE(refused.out, QByteArray());
            QVERIFY2(refused.err.endsWith(Message(alone +
                                                  ": no es un fichero de resultados de VADOV: "
                                                  "ninguna de sus líneas es un registro de VADOV")),
                     refused.err.constData());
        }
        QVERIFY(!QFile::exists(Path("ajeno.xlsx")) && !QFile::exists(Path("ajeno.pdf")));
        // After them a record of the program's makes the file a results file.
        const QString path = Path(QStringLiteral("ajeno.tbl"));
        // Bytes that do not end in CR LF get one here; otherwise the good record would be joined
        // to the line before it, and the file would still have no record of the program's.
        QVERIFY(WriteFile(path, bytes + (bytes.endsWith("\r\n") ? "" : "\r\n") +
                                    Record("Bien", "1,00", Repeat("1,00", 100), "\t0,00\t0,00")));
        const QByteArray warning = "vadov-informe: " + path.toUtf8() +
                                   ": registro 1: no es un registro de VADOV: " + reason + "\n";
        const Outcome table = RunReport({path});
        QCOMPARE(table.exitCode, 0);
        // Decoded first, so that the positions below count characters: the record's number takes 5
        // and the key 20, which puts the edition at 25 and the total, seven wide, at 34.
        const QStringList rows = QString::fromUtf8(table.out).split('\n');
        QCOMPARE(rows[1].mid(25, 5), QStringLiteral("ajeno"));
        QCOMPARE(rows[1].mid(34, 7).trimmed().toUtf8(), total);
        QVERIFY(table.out.contains("ajeno: no es un registro de VADOV"));
        // One warning, whatever else the file's bytes hold.
        QCOMPARE(table.err.left(warning.size()), warning);
        // A line with several faults, like the copy with LF line ends, gets one warning that lists
        // them, not one for each.
        QCOMPARE(table.err.count("registro 1:"), 1);
        QVERIFY2(!table.err.contains("registro 2:") || bytes.count("\r") > 1,
                 table.err.constData());

        const Outcome csv = RunReport({"--csv", path});
        QCOMPARE(csv.exitCode, 0);
        QCOMPARE(csv.err, table.err);
        const QByteArray row = csv.out.split('\n')[1];
        // The reason is the aviso cell, quoted when it has a comma, as in "(las de VADOV, en CR
        // LF)"; after it come the four empty event cells and the CR that the split left.
        QVERIFY2(row.endsWith("," + path.toUtf8() + "," +
                              (reason.contains(',') ? '"' + reason + '"' : reason) + ",,,,\r"),
                 row.constData());
        // The fourth cell is tiempo_total. It can be found by splitting at commas because none of
        // these keys has one.
        QCOMPARE(row.split(',')[3], QByteArray(total).replace(',', '.'));
    }

    // The separator of each dialect is the one quoted; a key that a spreadsheet would run as a
    // formula is written after an apostrophe in the spreadsheets' dialect only.
    void csvTextCells() {
        const QString path = Path(QStringLiteral("claves.tbl"));
        QByteArray bytes;
        for (const char* key :
             {"P\xE9rez; J", "P\xE9rez, J", "=1+2", "+34 600", "-5", "@suma", "1/12/2026", "a=b"})
            bytes += Record(key, "0,00", Repeat("0,00", 100), "\t0,00\t0,00");
        QVERIFY(WriteFile(path, bytes));
        // Gives the record's number and key of the eight rows after the header, as written, quotes
        // included. It cuts just before the field count, 104, so no key in the list above may
        // contain those digits.
        auto firstCells = [](const QByteArray& csv) {
            QList<QByteArray> cells;
            for (const QByteArray& row : csv.split('\n').mid(1, 8)) {
                const int third = row.indexOf("104");
                cells << row.left(third - 1);
            }
            return cells;
        };
        const Outcome standard = RunReport({"--csv", path});
        QCOMPARE(standard.exitCode, 0);
        QCOMPARE(firstCells(standard.out),
                 (QList<QByteArray>{"1,Pérez; J", "2,\"Pérez, J\"", "3,=1+2", "4,+34 600", "5,-5",
                                    "6,@suma", "7,1/12/2026", "8,a=b"}));
        const Outcome spanish = RunReport({"--csv-es", path});
        QCOMPARE(spanish.exitCode, 0);
        // Only a key that begins with =, +, - or @ gets the apostrophe: "a=b" has its sign inside
        // and the date has none, so both stay as they are.
        QCOMPARE(firstCells(spanish.out),
                 (QList<QByteArray>{"1;\"Pérez; J\"", "2;Pérez, J", "3;'=1+2", "4;'+34 600",
                                    "5;'-5", "6;'@suma", "7;1/12/2026", "8;a=b"}));
    }

    // Several files at once, each row naming its file; --clave chooses across them.
    void severalFiles() {
        const QString second = Path(QStringLiteral("segundo.tbl"));
        QVERIFY(WriteFile(second, Record("Curva c", "0,00", VaryingTimes(3), "\t0,00\t0,00") +
                                      Record("Otra", "0,00", Repeat("0,00", 100))));
        // The key given is a beginning of keys, so "Curva" finds all three curves. The fixture's
        // foreign records are not among those chosen, and no warning is given for them.
        const Outcome table = RunReport({"--clave", "Curva", fixture_, second});
        QCOMPARE(table.exitCode, 0);
        QCOMPARE(table.err, QByteArray());
        const QList<QByteArray> rows = table.out.split('\n');
        // The file's column as wide as the longer name.
        const QByteArray pad(second.size() - fixture_.size(), ' ');
        // The title is padded to the length of the longer path, which is the second file's: its
        // name has two letters more than the fixture's.
        QVERIFY2(rows[0].startsWith("Fichero" + QByteArray(second.size() - 7, ' ') + " Reg. Clave"),
                 rows[0].constData());
        QVERIFY2(rows[1].startsWith(fixture_.toUtf8() + pad + "    8 Curva  "),
                 rows[1].constData());
        QVERIFY2(rows[2].startsWith(fixture_.toUtf8() + pad + "    9 Curva b"),
                 rows[2].constData());
        QVERIFY2(rows[3].startsWith(second.toUtf8() + "    1 Curva c"), rows[3].constData());
        QCOMPARE(rows[4], QByteArray());

        // The dash has to be there with two files: an argument that follows --csv with more after
        // it is taken as its output, and one ending in .tbl is refused as such, as a row of
        // errors_data shows.
        const Outcome csv = RunReport({"--csv", "-", fixture_, second});
        QCOMPARE(csv.exitCode, 0);
        const QList<QByteArray> lines = csv.out.split('\n');
        // The header, the fixture's records, the two of the second file and the empty piece after
        // the last line feed.
        QCOMPARE(lines.size(), 1 + kFixtureRecords + 2 + 1);
        QCOMPARE(csv.out.left(csv.out.lastIndexOf('\n', -2) + 1).count(','),
                 csv.out.count(',') - lines[kFixtureRecords + 2].count(','));
        // Five separators after the file's name: one opens the empty aviso, and four the event
        // cells. Records are numbered from 1 again in the second file.
        QVERIFY(lines[kFixtureRecords].endsWith("," + fixture_.toUtf8() + ",,,,,\r"));
        QVERIFY(lines[kFixtureRecords + 1].startsWith("1,Curva c,104,"));
        QVERIFY(lines[kFixtureRecords + 1].endsWith("," + second.toUtf8() + ",,,,,\r"));
        QVERIFY(lines[kFixtureRecords + 2].startsWith("2,Otra,102,"));
        const Outcome chosen = RunReport({"--csv", "--clave=Curva c", fixture_, second});
        // Two lines, the header and the one record; it keeps the number it has in its own file.
        QCOMPARE(chosen.out.count('\n'), 2);
        QVERIFY(chosen.out.split('\n')[1].startsWith("1,Curva c,"));
    }

    void helpAndVersion() {
        const Outcome help = RunReport({"--ayuda"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith("Uso: vadov-informe [OPCIONES] FICHERO...\n"));
        for (const char* option :
             {"--csv [SALIDA]", "--csv-es [SALIDA]", "--grafico K SALIDA", "--pdf SALIDA.pdf",
              "--xlsx SALIDA.xlsx", "--clave CLAVE", "--registros LISTA", "--numeros", "--orden",
              "--edicion", "--version", "Códigos de salida"})
            QVERIFY2(help.out.contains(option), option);
        QCOMPARE(RunReport({"-h"}).out, help.out);
        const Outcome version = RunReport({"--version"});
        QCOMPARE(version.exitCode, 0);
        QVERIFY2(QRegularExpression("^vadov-informe \\d+\\.\\d+\\.\\d+\\n$")
                     .match(QString::fromUtf8(version.out))
                     .hasMatch(),
                 version.out.constData());
    }

    void errors_data() {
        // "@" is replaced only as a whole argument and, in the message, as "@:"; "%" only at the
        // start of an argument, but anywhere in the message.
        QTest::addColumn<QStringList>("args");  // "@" the results file, "%" the work folder
        // The codes the rows expect: 1 for the command line, 2 for a results file that cannot be
        // read, 3 for a record or a key that is not there, and 4 for an output that cannot be
        // written. Code 5, for a file without a record of VADOV, is tested in foreignRecords.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");

        QTest::newRow("unknown option")
            << QStringList{"--colores", "@"} << 1 << UsageMessage("opción desconocida: --colores");
        QTest::newRow("no file") << QStringList{"--csv"} << 1
                                 << UsageMessage("falta el FICHERO de resultados");
        QTest::newRow("chart of two files")
            << QStringList{"--grafico", "1", "g.png", "@", "otro.tbl"} << 1
            << UsageMessage(
                   "sobra el argumento «otro.tbl»: --grafico dibuja un registro de un solo "
                   "FICHERO");
        QTest::newRow("csv output named as a results file")
            << QStringList{"--csv", "%/otro.tbl", "@"} << 1
            << UsageMessage(
                   "la SALIDA de --csv no puede ser un fichero .tbl: «%/otro.tbl» (para "
                   "escribir en la salida estándar, «-» como SALIDA)");
        QTest::newRow("xlsx not xlsx")
            << QStringList{"--xlsx", "hoja.csv", "@"} << 1
            << UsageMessage("la SALIDA de --xlsx ha de acabar en .xlsx: «hoja.csv»");
        QTest::newRow("key without a chart")
            << QStringList{"--grafico", "1", "g.png", "--clave", "A", "@"} << 1
            << UsageMessage("--clave no vale con --grafico, que dibuja un solo registro");
        QTest::newRow("number set for a range")
            << QStringList{"--pdf", "i.pdf", "--numeros", "pares:2-1", "@"} << 1
            << UsageMessage(
                   "valor no válido para --numeros: «pares:2-1» (tras «:», números de "
                   "registro desde 1 y tramos, como 1,3-5)");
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
            << UsageMessage("--registros solo vale con --pdf, --xlsx o --eventos");
        QTest::newRow("edition without a picture")
            << QStringList{"--csv", "--edicion", "basica", "@"} << 1
            << UsageMessage("--edicion solo vale con --grafico o --pdf");
        // One output, named once: a second would silently replace the first.
        for (const QStringList& twice :
             {QStringList{"--pdf", "a.pdf", "--pdf", "b.pdf"},
              QStringList{"--xlsx", "a.xlsx", "--xlsx=b.xlsx"}, QStringList{"--csv", "--csv"},
              QStringList{"--csv-es", "a.csv", "--csv-es", "b.csv"},
              QStringList{"--grafico", "1", "a.png", "--grafico", "2", "b.png"}}) {
            QTest::addRow("%s twice", qPrintable(twice[0]))
                << twice + QStringList{"@"} << 1
                << UsageMessage(twice[0] +
                                " se ha dado dos veces: el informe tiene una sola salida");
        }
        // A key that no record has: the same for every output, and nothing written.
        for (const QStringList& output :
             {QStringList{}, QStringList{"--csv"}, QStringList{"--csv-es", "%/c.csv"},
              QStringList{"--xlsx", "%/h.xlsx"}, QStringList{"--pdf", "i.pdf"}}) {
            QTest::addRow("no record with the key, %s",
                          output.isEmpty() ? "table" : qPrintable(output[0]))
                << output + QStringList{"--clave", "Zoe", "@"} << 3
                << Message("@: ningún registro tiene una clave que empiece por «Zoe»");
        }
        // With a single file the message names it; with two no one file is at fault, so it stands
        // without a name.
        QTest::newRow("no record with the key in two files")
            << QStringList{"--csv", "--clave", "Zoe", "@", "%/otro.tbl"} << 3
            << Message("ningún registro tiene una clave que empiece por «Zoe»");

        QTest::newRow("no such file")
            << QStringList{"%/no.tbl"} << 2
            << Message("%/no.tbl: no existe ese fichero (Fichero no encontrado)");
        QTest::newRow("no such folder")
            << QStringList{"--csv", "%/no/datos.tbl"} << 2
            << Message(
                   "%/no/datos.tbl: no existe: no hay carpeta «%/no» (Trayectoria no encontrada)");
        for (const QStringList& output :
             {QStringList{}, QStringList{"--csv"}, QStringList{"--xlsx", "%/h.xlsx"},
              QStringList{"--pdf", "i.pdf"}, QStringList{"--grafico", "1", "g.png"}}) {
            QTest::addRow("a folder, %s", output.isEmpty() ? "table" : qPrintable(output[0]))
                << output + QStringList{"%"} << 2
                << Message("%: es una carpeta, no un fichero de resultados");
        }
        QTest::newRow("a device") << QStringList{"--csv", "%/vacio-entrada"} << 2
                                  << Message(
                                         "%/vacio-entrada: no es un fichero regular (es un "
                                         "dispositivo, una tubería o un «socket»)");

        QTest::newRow("chart of a record past the end")
            << QStringList{"--grafico", "10", "g.png", "@"} << 3
            << Message("@: no hay registro 10 (el fichero tiene 9 registros)");
        // The message names the first number of the list that is missing: 2, 8 and 9 exist, so it
        // is 10 and not 12.
        QTest::newRow("report of records past the end")
            << QStringList{"--pdf", "i.pdf", "--registros", "2,8-12", "@"} << 3
            << Message("@: no hay registro 10 (el fichero tiene 9 registros)");
        QTest::newRow("workbook of records past the end")
            << QStringList{"--xlsx", "%/h.xlsx", "--registros", "2,8-12", "@"} << 3
            << Message("@: no hay registro 10 (el fichero tiene 9 registros)");
        // With several files it is an error only when none of them has any of the records asked
        // for: chartsOfChosenRecords, in the workbook's tests, gives 1 and 8 with a second file
        // that has just three.
        QTest::newRow("workbook of records past the end of two files")
            << QStringList{"--xlsx", "%/h.xlsx", "--registros", "12", "@", "%/otro.tbl"} << 3
            << Message("los ficheros no tienen ninguno de los registros de --registros");
        QTest::newRow("the hidden line is no record")
            << QStringList{"--grafico", "10", "g.svg", "@"} << 3
            << Message("@: no hay registro 10 (el fichero tiene 9 registros)");

        for (const char* option : {"--csv", "--csv-es"}) {
            QTest::addRow("%s into a missing folder", option)
                << QStringList{option, "%/no/s.csv", "@"} << 4
                << Message("%/no/s.csv: no existe la carpeta «%/no»");
        }
        QTest::newRow("xlsx into a missing folder")
            << QStringList{"--xlsx", "%/no/h.xlsx", "@"} << 4
            << Message("%/no/h.xlsx: no existe la carpeta «%/no»");
        QTest::newRow("xlsx onto a folder")
            << QStringList{"--xlsx", "%/carpeta.xlsx", "@"} << 4
            << Message("%/carpeta.xlsx: es una carpeta, no se escribe en ella");
        QTest::newRow("csv onto a folder") << QStringList{"--csv", "%", "@"} << 4
                                           << Message("%: es una carpeta, no se escribe en ella");
        QTest::newRow("chart into a missing folder")
            << QStringList{"--grafico", "1", "%/no/g.png", "@"} << 4
            << Message("%/no/g.png: no existe la carpeta «%/no»");
        QTest::newRow("report into a missing folder")
            << QStringList{"--pdf", "%/no/i.pdf", "@"} << 4
            << Message("%/no/i.pdf: no existe la carpeta «%/no»");
        QTest::newRow("csv onto the results file")
            << QStringList{"--csv", "%/enlace.csv", "@"} << 4
            << Message("%/enlace.csv: es el fichero de resultados, en el que no se escribe");
        // The results file that the link leads to comes second here, so the output has to be
        // compared with every input and not just the first.
        QTest::newRow("csv onto the second results file")
            << QStringList{"--csv", "%/enlace.csv", "%/otro.tbl", "@"} << 4
            << Message("%/enlace.csv: es el fichero de resultados, en el que no se escribe");
        QTest::newRow("xlsx onto the results file")
            << QStringList{"--xlsx", "%/enlace.xlsx", "@"} << 4
            << Message("%/enlace.xlsx: es el fichero de resultados, en el que no se escribe");
        // Outputs go through the results files' handle, which takes only regular files. The
        // device is a node of the test's own, so that no system device can be replaced.
        QTest::newRow("csv to a device")
            << QStringList{"--csv", "%/lleno", "@"} << 4
            << Message(
                   "%/lleno: no es un fichero regular (es un dispositivo, una tubería o un "
                   "«socket»): solo se escribe en ficheros");
    }

    void errors() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        args.replaceInStrings(QRegularExpression("^@$"), fixture_);
        args.replaceInStrings(QRegularExpression("^%"), dir_.path());
        // The device is made only when a row needs it. Where it cannot be made, QSKIP leaves out
        // that row alone and the others still run.
        if (args.contains(dir_.path() + "/lleno") && !QFileInfo::exists(dir_.path() + "/lleno") &&
            !MakeFullDevice(dir_.path() + "/lleno")) {
            QSKIP("device nodes can be made only by root, and not on Windows");
        }
        const QString empty = dir_.path() + "/vacio-entrada";
        if (args.contains(empty) && !QFileInfo::exists(empty) && !MakeDeviceNode(empty, 3)) {
            QSKIP("device nodes can be made only by root, and not on Windows");
        }
        // Done after the arguments, with the same folder and file, so that the message expected
        // has the very paths that the program was given.
        message.replace("@:", fixture_.toUtf8() + ':');
        message.replace("%", dir_.path().toUtf8());
        const Outcome outcome = RunReport(args, dir_.path());
        // The warnings of the records read before the output failed are tested elsewhere.
        QCOMPARE(WithoutWarnings(outcome.err), message);
        QCOMPARE(outcome.exitCode, exitCode);
        QCOMPARE(outcome.out, QByteArray());
        // A refused run leaves no output behind, not even one that was begun before the error.
        for (const char* made : {"g.png", "g.svg", "i.pdf", "h.xlsx", "c.csv", "a.pdf", "b.pdf"})
            QVERIFY(!QFile::exists(Path(made)));
    }

    // The chart and the report are drawn by the picture program, found where it is installed
    // relative to vadov-informe; without it the CSV is still written and a chart is refused.
    void pictureProgramWhereInstalled() {
        // A folder of its own with vadov-informe alone, so that a picture program beside the built
        // one cannot be found and hide a wrong relative path.
        const QString bin = Path(QStringLiteral("instalado/bin"));
        QVERIFY(QDir().mkpath(bin));
        const QString informe = bin + "/vadov-informe";
        QVERIFY(QFile::copy(QStringLiteral(VADOV_INFORME), informe));
        const QString pictures =
            QDir::cleanPath(bin + "/" + QStringLiteral(VADOV_PICTURE_PROGRAM_FROM_BIN));
        const QString chart = Path(QStringLiteral("g.png"));
        const QStringList chartArgs{"--grafico", "8", chart, fixture_};

        // The first run is made before the picture program is copied in: the message has to name
        // the full path where it was looked for.
        Outcome outcome = RunProgram(informe, chartArgs);
        QCOMPARE(outcome.err, Message(QDir::toNativeSeparators(pictures) +
                                      ": falta el programa que dibuja gráficos e informes"));
        QCOMPARE(outcome.exitCode, 4);
        QVERIFY(!QFile::exists(chart));
        const Outcome csv = RunProgram(informe, {"--csv", fixture_});
        QCOMPARE(csv.exitCode, 0);
        QCOMPARE(csv.out, RunReport({"--csv", fixture_}).out);

        QVERIFY(QDir().mkpath(QFileInfo(pictures).path()));
        QVERIFY(QFile::copy(QStringLiteral(VADOV_INFORME_GRAFICOS), pictures));
        outcome = RunProgram(informe, chartArgs);
        QCOMPARE(outcome.err, QByteArray());
        QCOMPARE(outcome.exitCode, 0);
        // Kept in memory and the file removed, so that the second picture is one newly drawn and
        // not the first one read again.
        const QByteArray drawn = ReadFile(chart);
        QVERIFY(QFile::remove(chart));
        QCOMPARE(drawn.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        // The same picture as the program built beside vadov-informe draws.
        QCOMPARE(RunReport(chartArgs).exitCode, 0);
        // Compared byte for byte, so a chart may not hold anything that changes from one run to
        // the next, such as the time it was drawn.
        QCOMPARE(ReadFile(chart), drawn);
        QVERIFY(QFile::remove(chart));
    }

    // A file or folder the user may not read or write: the message says so. Run as another
    // user when the test runs as root, whom no permission stops.
    void permissionDenied() {
#ifdef _WIN32
        QSKIP("POSIX permissions");
#else
        // Empty when the test has a plain user; as root it holds setpriv and its options, which go
        // before the program's path in each command.
        QStringList runner;
        if (::geteuid() == 0) {
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty()) QSKIP("root, and no setpriv to run as another user");
            runner = QStringList{setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
        }
        const QString folder = Path(QStringLiteral("permisos"));
        QVERIFY(QDir().mkpath(folder + "/solo-lectura"));
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        // QTemporaryDir makes its folder for its owner alone, so the other user could not even
        // enter it and each case would fail for that reason. It is opened to all for the length of
        // the test, and the permissions kept here are put back at the end.
        const auto before = QFile::permissions(dir_.path());
        QVERIFY(QFile::setPermissions(dir_.path(), open));
        QVERIFY(QFile::setPermissions(folder, open));
        // May be read and entered but not written, even by its owner, so that creating a file in
        // it fails also when the test does not run as root.
        QVERIFY(QFile::setPermissions(folder + "/solo-lectura",
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        const QString readable = folder + "/legible.tbl", hidden = folder + "/oculto.tbl",
                      locked = folder + "/bloqueado.csv";
        QVERIFY(WriteFile(readable, Record("A", "1,00", Repeat("1,00", 100))));
        QVERIFY(WriteFile(hidden, Record("A", "1,00", Repeat("1,00", 100))));
        QVERIFY(WriteFile(locked, "x"));
        QVERIFY(QFile::setPermissions(readable,
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Without the read permission for anyone, the owner included; the file can be seen in its
        // folder, so the answer must be "permiso denegado" and not that it does not exist.
        QVERIFY(QFile::setPermissions(hidden, QFile::WriteOwner));
        QVERIFY(
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        struct Case {
            QStringList args;
            int exitCode;
            QString message;
        };
        const QList<Case> cases = {
            {{hidden}, 2, hidden + ": permiso denegado: no se puede leer"},
            {{"--csv", folder + "/solo-lectura/s.csv", readable},
             4,
             folder +
                 "/solo-lectura/s.csv: permiso denegado: no se puede crear un fichero en "
                 "la carpeta «" +
                 folder + "/solo-lectura»"},
            {{"--csv", locked, readable},
             4,
             locked + ": permiso denegado: no se puede escribir en el fichero"},
            {{"--xlsx", folder + "/solo-lectura/h.xlsx", readable},
             4,
             folder +
                 "/solo-lectura/h.xlsx: permiso denegado: no se puede crear un fichero en "
                 "la carpeta «" +
                 folder + "/solo-lectura»"},
        };
        for (const Case& c : cases) {
            const QStringList command =
                runner + QStringList{QStringLiteral(VADOV_INFORME)} + c.args;
            const Outcome outcome = RunProgram(command.first(), command.mid(1), dir_.path());
            QCOMPARE(outcome.err, Message(c.message));
            QCOMPARE(outcome.exitCode, c.exitCode);
        }
        // The refusal must come before the file is emptied: its one byte is still there.
        QCOMPARE(ReadFile(locked), QByteArray("x"));
        QVERIFY(QFile::setPermissions(dir_.path(), before));
#endif
    }

    // The table going to a standard output that cannot take it.
    void tableToAFullDevice() {
        const QString device = dir_.path() + "/salida-llena";
        if (!QFileInfo::exists(device) && !MakeFullDevice(device)) {
            QSKIP("device nodes can be made only by root, and not on Windows");
        }
        // The third argument is where the standard output goes. The table fails with the same exit
        // code, 4, as an output file that cannot be written.
        const Outcome outcome = RunReport({fixture_}, dir_.path(), device);
        QCOMPARE(outcome.exitCode, 4);
        QCOMPARE(WithoutWarnings(outcome.err),
                 Message("salida estándar: el disco está lleno: no cabe la salida"));
    }

    // The workbook is put together in a file of the system's temporary folder, which on Windows
    // is in the user's own folder (C:\Users\José\...), so its name may have letters of
    // any language: the workbook is written all the same, and nothing is left in that folder.
    void xlsxThroughTheTemporaryFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << QStringLiteral("temporal");
        QTest::newRow("accents") << QStringLiteral("Temp de José Núñez");
        QTest::newRow("beyond Windows-1252") << QStringLiteral("Temp de Łukasz y Ελένη");
    }
    void xlsxThroughTheTemporaryFolder() {
        QFETCH(QString, folder);
        const QString temp = Path(folder);
        QVERIFY(QDir().mkpath(temp));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // POSIX systems look at TMPDIR and Windows at TMP and TEMP; all three are set so that the
        // folder is the one used on either.
        for (const char* name : {"TMPDIR", "TMP", "TEMP"})
            environment.insert(QString::fromLatin1(name), QDir::toNativeSeparators(temp));
        const QString xlsx = Path(QStringLiteral("temporal.xlsx"));
        const Outcome outcome =
            RunProgram(QStringLiteral(VADOV_INFORME), {"--xlsx", xlsx, fixture_}, dir_.path(), {},
                       environment);
        QCOMPARE(WithoutWarnings(outcome.err), QByteArray());
        QCOMPARE(outcome.exitCode, 0);
        // A workbook is a ZIP archive, and these four bytes are how one begins.
        QVERIFY(ReadFile(xlsx).startsWith("PK\x03\x04"));
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        // Every row writes the same name, so it is removed for the next one to show that it wrote
        // its own.
        QVERIFY(QFile::remove(xlsx));
    }

    // A device or a pipe is read as "Cargar" reads it: what the lister answers for it, the
    // program reports.
    void deviceAsResultsFile() {
        // A node of the test's own with the numbers of the kernel's empty device.
        const std::string device = (dir_.path() + "/vacio").toStdString();
        if (!QFileInfo::exists(QString::fromStdString(device)) &&
            !MakeDeviceNode(QString::fromStdString(device), 3)) {
            QSKIP("device nodes can be made only by root, and not on Windows");
        }
        std::vector<std::string> keys;
        // The lister is asked first and its answer decides which result is right, so the test
        // holds on systems that read the device as empty and on those that refuse it.
        const int code = ListRecordsInFile(device, keys);
        const Outcome outcome = RunReport({QString::fromStdString(device)});
        if (code == 0) {
            // Read as empty: no line of it is a record.
            QCOMPARE(outcome.exitCode, 5);
        } else {
            QCOMPARE(outcome.exitCode, 2);
            QCOMPARE(outcome.err,
                     Message(QString::fromStdString(device) +
                             ": no es un fichero regular (es un dispositivo, una tubería o un "
                             "«socket»)"));
        }
    }
};

// Makes a main with a QCoreApplication, so no display is needed. The class is declared in this
// source file, so the moc output included next is what gives it its meta-object; without it the
// slots could not be found or run.
QTEST_GUILESS_MAIN(ReportTextTest)
#include "tst_report_text.moc"
