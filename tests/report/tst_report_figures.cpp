// The figures of vadov-informe checked against figures recomputed here from each record's
// times, in whole hundredths: records of both editions of complete and partial tests of every
// number set in both orders, and the few that tell faults apart (an odd number of hits, a mean
// that ends in a half hundredth). Run as the user runs it: the program in an installed layout
// (or the installed programs of VADOV_E2E_BIN), through the table, both CSV dialects and the
// report's page.

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <optional>

#include "report_fixture.h"

using namespace reporttest;

namespace {

// One test as a record holds it: the time of each number in hundredths, 0 where not reached.
struct TestCase {
    QByteArray key;
    bool basic = false;
    QList<qint64> times = QList<qint64>(100, 0);
    // The order the times tell: known when a partial run starts at one end of its set.
    std::optional<bool> descending;
};

QByteArray Seconds(qint64 hundredths) {
    const QByteArray sign = hundredths < 0 ? "-" : "";
    const qint64 h = std::llabs(hundredths);
    return sign + QByteArray::number(h / 100) + ',' +
           QByteArray::number(h % 100).rightJustified(2, '0');
}

QByteArray RecordOf(const TestCase& test) {
    QByteArray times;
    qint64 total = 0;
    for (qint64 t : test.times) {
        times += '\t' + Seconds(t);
        total += t;
    }
    return Record(test.key, Seconds(total), times, test.basic ? "" : "\t1,00\t2,00");
}

// Half away from zero, for the positive sums here.
qint64 Rounded(qint64 numerator, qint64 denominator) {
    return (2 * numerator + denominator) / (2 * denominator);
}

struct Figures {
    int hits = 0;
    QByteArray mean, median, deviation, ratio, first, second;
};

// The figures recomputed: over the numbers reached, in the test's order for the halves (the
// middle hit of an odd count in neither), when that order is known.
Figures Expected(const TestCase& test, std::optional<bool> order) {
    QList<qint64> inOrder;
    for (int n = 0; n < 100; ++n) {
        if (test.times[n] > 0) inOrder << test.times[n];
    }
    if (order.value_or(false)) std::reverse(inOrder.begin(), inOrder.end());
    Figures f;
    f.hits = int(inOrder.size());
    if (inOrder.isEmpty()) return f;
    QList<qint64> sorted = inOrder;
    std::sort(sorted.begin(), sorted.end());
    const qint64 n = sorted.size();
    qint64 sum = 0;
    for (qint64 t : sorted) sum += t;
    f.mean = Seconds(Rounded(sum, n));
    f.median = Seconds(n % 2 ? sorted[n / 2] : Rounded(sorted[n / 2 - 1] + sorted[n / 2], 2));
    if (n >= 2) {
        long double squares = 0;
        const long double mean = static_cast<long double>(sum) / n;
        for (qint64 t : sorted) squares += (t - mean) * (t - mean);
        f.deviation = Seconds(std::llround(std::sqrt(squares / (n - 1))));
        if (order) {
            qint64 first = 0, second = 0;
            for (qint64 i = 0; i < n / 2; ++i) {
                first += inOrder[i];
                second += inOrder[n - n / 2 + i];
            }
            f.first = Seconds(first);
            f.second = Seconds(second);
            f.ratio = Seconds(Rounded(100 * second, first));
        }
    }
    return f;
}

// Tests of a set (step 1 or 2 from first) whose times rise and fall, reached to the end or
// stopped after count numbers, in either order.
TestCase Run(const QByteArray& key, bool basic, int first, int step, int count, bool descending) {
    TestCase test{key, basic, QList<qint64>(100, 0), std::nullopt};
    QList<int> numbers;
    for (int n = first; n < 100; n += step) numbers << n;
    if (descending) std::reverse(numbers.begin(), numbers.end());
    const bool partial = count < numbers.size();
    for (int i = 0; i < std::min<int>(count, numbers.size()); ++i)
        test.times[numbers[i]] = 100 + (i * 37 + first * 11) % 400 + 3 * i;
    if (partial) test.descending = descending;
    return test;
}

}  // namespace

class ReportFiguresTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    QString informe_;
    QList<TestCase> cases_;
    QString file_;

    Outcome Run(const QStringList& args) { return RunProgram(informe_, args, dir_.path()); }

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The installed programs, or the built ones laid out as they are installed.
        const QString installed = qEnvironmentVariable("VADOV_E2E_BIN");
        if (!installed.isEmpty()) {
            informe_ = installed + "/vadov-informe";
        } else {
            const QString bin = dir_.filePath(QStringLiteral("usr/bin"));
            QVERIFY(QDir().mkpath(bin));
            informe_ = bin + "/vadov-informe";
            QVERIFY(QFile::copy(QStringLiteral(VADOV_INFORME), informe_));
            const QString pictures =
                QDir::cleanPath(bin + "/" + QStringLiteral(VADOV_PICTURE_PROGRAM_FROM_BIN));
            QVERIFY(QDir().mkpath(QFileInfo(pictures).path()));
            QVERIFY(QFile::copy(QStringLiteral(VADOV_INFORME_GRAFICOS), pictures));
        }
        QVERIFY2(QFileInfo(informe_).isExecutable(), qPrintable(informe_));

        for (bool basic : {false, true}) {
            const QByteArray e = basic ? "b" : "c";
            for (bool descending : {false, true}) {
                const QByteArray d = descending ? "D" : "A";
                cases_ << ::Run("todos" + e + d, basic, 0, 1, 100, descending)
                       << ::Run("parcial" + e + d, basic, 0, 1, 37, descending)
                       << ::Run("pares" + e + d, basic, 0, 2, 50, descending)
                       << ::Run("paresparcial" + e + d, basic, 0, 2, 21, descending)
                       << ::Run("impares" + e + d, basic, 1, 2, 50, descending)
                       << ::Run("imparesparcial" + e + d, basic, 1, 2, 9, descending);
            }
        }
        // Three hits of 1, 2 and 3 s from 00 up: the second half is the third hit alone.
        TestCase odd{"impar3", false, QList<qint64>(100, 0), false};
        odd.times[0] = 100, odd.times[1] = 200, odd.times[2] = 300;
        // A mean of exactly 2,385 s, which rounds up.
        TestCase tie{"empate", false, QList<qint64>(100, 0), false};
        tie.times[0] = 238, tie.times[1] = 239;
        cases_ << odd << tie;
        file_ = dir_.filePath(QStringLiteral("cifras.tbl"));
        QByteArray bytes;
        for (const TestCase& test : cases_) bytes += RecordOf(test);
        QVERIFY(WriteFile(file_, bytes));
    }

    // The table's figures, without and with the examiner's order for every record.
    void table_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("given");  // -1 none, 0 ascending, 1 descending
        QTest::newRow("order of the times") << QStringList{} << -1;
        QTest::newRow("ascending given") << QStringList{"--orden", "ascendente"} << 0;
        QTest::newRow("descending given") << QStringList{"--orden=descendente"} << 1;
    }
    void table() {
        QFETCH(QStringList, options);
        QFETCH(int, given);
        const Outcome outcome = Run(options + QStringList{file_});
        QCOMPARE(outcome.err, QByteArray());
        QCOMPARE(outcome.exitCode, 0);
        const QList<QByteArray> lines = outcome.out.split('\n');
        for (int i = 0; i < cases_.size(); ++i) {
            const TestCase& test = cases_[i];
            const std::optional<bool> order =
                given >= 0 ? std::optional<bool>(given == 1) : test.descending;
            const Figures f = Expected(test, order);
            const QList<QByteArray> cells = lines[i + 1].simplified().split(' ');
            QCOMPARE(cells[1], test.key);
            QCOMPARE(cells[2], QByteArray(test.basic ? "básica" : "completa"));
            QCOMPARE(cells[4].toInt(), f.hits);
            QCOMPARE(cells[5], f.mean);
            QCOMPARE(cells[6], f.median);
            QCOMPARE(cells[7], f.deviation);
            QCOMPARE(cells[8], order ? f.ratio : QByteArray("n/c"));
        }
        QCOMPARE(outcome.out.contains("n/c: no consta el orden"), given < 0);
    }

    // Every number not reached is an empty cell in both dialects; a reached one its time.
    void csvCells() {
        for (const QString& option : {QStringLiteral("--csv"), QStringLiteral("--csv-es")}) {
            const Outcome outcome = Run({option, "--orden", "ascendente", file_});
            QCOMPARE(outcome.exitCode, 0);
            const char separator = option == "--csv" ? ',' : ';';
            const QList<QByteArray> rows = outcome.out.split('\n');
            for (int i = 0; i < cases_.size(); ++i) {
                const QList<QByteArray> cells = rows[i + 1].split(separator);
                for (int n = 0; n < 100; ++n) {
                    const qint64 t = cases_[i].times[n];
                    QByteArray expected = t > 0 ? Seconds(t) : QByteArray();
                    if (separator == ',') expected.replace(',', '.');
                    QCOMPARE(cells[6 + n], expected);
                }
            }
        }
    }

    // The report's page gives the same figures, and no halves where the order is unknown.
    void reportPage() {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!pdftotext.isEmpty(), "poppler-utils is needed");
        const QString pdf = dir_.filePath(QStringLiteral("cifras.pdf"));
        QCOMPARE(Run({"--pdf", pdf, "--orden", "descendente:1-6", file_}).exitCode, 0);
        const QString text =
            QString::fromUtf8(RunProgram(pdftotext, {"-layout", pdf, "-"}).out).simplified();
        const QStringList pages =
            text.split(QStringLiteral("VADOV: informe de resultados"), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), cases_.size());
        for (int i = 0; i < cases_.size(); ++i) {
            const TestCase& test = cases_[i];
            const std::optional<bool> order = i < 6 ? std::optional<bool>(true) : test.descending;
            const Figures f = Expected(test, order);
            const QString& page = pages[i];
            QVERIFY2(page.contains("Clave: " + test.key), qPrintable(page.left(200)));
            QVERIFY2(
                page.contains(QStringLiteral("Media: %1 s Mediana: %2 s Desviación típica: %3 s")
                                  .arg(f.mean, f.median, f.deviation)),
                qPrintable(page));
            if (order) {
                QVERIFY2(page.contains(QStringLiteral("Segunda mitad: %1 s Razón 2.ª/1.ª: %2")
                                           .arg(f.second, f.ratio)),
                         qPrintable(page));
                QVERIFY2(page.contains(QStringLiteral("aciert")) &&
                             page.contains(": " + f.first + " s Segunda"),
                         qPrintable(page));
            } else {
                QVERIFY2(page.contains("Primera y segunda mitad: no consta el orden del test"),
                         qPrintable(page));
                QVERIFY(!page.contains("Razón"));
            }
        }
    }

    // A path of any length stays on the page: broken into lines, and past three lines
    // shortened in the middle of its folders, the file's name always whole.
    void longPaths_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("100") << 100;
        QTest::newRow("250") << 250;
        QTest::newRow("4000") << 4000;
    }
    void longPaths() {
        QFETCH(int, length);
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!pdftotext.isEmpty(), "poppler-utils is needed");
        const QString name = QStringLiteral("Consultas_de_neuropsicologia_2026.tbl");
        // A short folder of /tmp to begin from: the tests' own temporary folder may lie deep
        // enough that its path alone leaves no room for a path of 100 characters.
        QTemporaryDir base(QStringLiteral("/tmp/vl-XXXXXX"));
        QVERIFY(base.isValid());
        QString folder = base.filePath(QStringLiteral("l"));
        for (int i = 0;;) {
            const int left = length - int(folder.size()) - 1 - int(name.size());
            if (left <= 0) break;
            if (left == 1) {  // no room for "/" and a letter: the last folder's name grows
                folder += QLatin1Char('l');
                continue;
            }
            const QString next = QStringLiteral("Carpeta_de_pacientes_%1").arg(i++);
            folder += "/" + next.left(std::min<int>(int(next.size()), left - 1));
        }
        const QString path = folder + "/" + name;
        QCOMPARE(path.size(), length);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(file_, path));
        const QString pdf = dir_.filePath(QStringLiteral("largo.pdf"));
        QCOMPARE(Run({"--pdf", pdf, "--registros", "1", path}).exitCode, 0);
        const QString boxes = QString::fromUtf8(RunProgram(pdftotext, {"-bbox", pdf, "-"}).out);
        const QRegularExpressionMatch page =
            QRegularExpression(QStringLiteral("<page width=\"([0-9.]+)\"")).match(boxes);
        QVERIFY(page.hasMatch());
        const double width = page.captured(1).toDouble();
        QStringList words;
        const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)<"));
        for (const QRegularExpressionMatch& m : word.globalMatch(boxes)) {
            // Within the page's margins of 45 points.
            QVERIFY2(m.captured(1).toDouble() >= 44 && m.captured(2).toDouble() <= width - 44,
                     qPrintable(m.captured(0)));
            words << m.captured(3);
        }
        // The lines of the path, from "Fichero:" to the line of the record.
        const int from = int(words.indexOf(QStringLiteral("Fichero:")));
        const int to = int(words.indexOf(QStringLiteral("Registro")));
        QVERIFY(from >= 0 && to > from);
        // The text as written, without the ligatures that the font draws "fi" and "fl" with.
        const QString shown = words.mid(from + 1, to - from - 1)
                                  .join(QString())
                                  .replace(QChar(0xFB01), QStringLiteral("fi"))
                                  .replace(QChar(0xFB02), QStringLiteral("fl"));
        QVERIFY2(shown.endsWith("/" + name), qPrintable(shown));
        QVERIFY2(to - from - 1 <= 3, qPrintable(shown));
        if (length <= 250) {
            QCOMPARE(shown, path);
        } else {
            const int cut = int(shown.indexOf(QStringLiteral("…")));
            QVERIFY2(cut > 0, qPrintable(shown));
            QVERIFY(path.startsWith(shown.left(cut)));
            QVERIFY(path.endsWith(shown.mid(cut + 1)));
        }
    }
};

QTEST_GUILESS_MAIN(ReportFiguresTest)
#include "tst_report_figures.moc"
