// The pictures of vadov-informe against the program itself: a record's chart is, pixel for
// pixel, the results panel that the real main window of either edition paints after "Cargar"
// has loaded the same record; the SVG and the PDF are vector drawings of the same size, whose
// curve stays one line at any size; the report has one A4 page per chosen record, its first
// page rendered by poppler showing the chart, and a long report shows its progress on a
// terminal.

#include <QDate>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QtTest>

#include "basic/basic_harness.h"
#include "platform/dialogs/file_dialog.h"
#include "report_fixture.h"
#include "resources/dialog_ids.h"
#include "resources/main_dialog_ids.h"
#include "storage_ui/storage_ui_harness.h"

using namespace reporttest;

namespace {

constexpr QRgb kChartGrey = qRgb(0xC0, 0xC0, 0xC0);

// Loads record k through "Cargar": the file dialog answers the path, a double click on the
// chooser's entry reads it, "Cancelar" closes the chooser. Then the main window's results
// panel as it stands.
QImage LoadAndGrabPanel(QWidget& main, const QString& path, int k, int numbersRadio) {
    if (numbersRadio != 0) apptest::Click(&main, numbersRadio);
    SetFileDialogHandler([path](std::string& buffer) {
        buffer = path.toStdString();
        return int(IDOK);
    });
    auto chooser = storageui::OnChooser([k](QWidget& dialog) {
        storageui::DoubleClickRow(apptest::Control<QListWidget>(&dialog, ID_RECORD_LIST), k);
        apptest::Click(&dialog, IDCANCEL);
    });
    apptest::Click(&main, ID_LOAD);
    SetFileDialogHandler({});
    if (!chooser->seen || chooser->leftOpen) return {};
    QCoreApplication::processEvents();
    return main.grab(storageui::ResultsPanel(main)).toImage().convertToFormat(QImage::Format_RGB32);
}

int CountPixels(const QImage& image, const std::function<bool(QRgb)>& match) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += match(image.pixel(x, y));
    }
    return count;
}

bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 110 && qBlue(c) < 110; }

QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromUtf8(name)); }

// Pixels that differ between two pictures of a chart in and around the chart's frame (the
// grey area and two pixels about it), where neither has a pixel of the curve within two
// pixels: what is left are the frame, the middle line and the grid lines.
int LinesDiffering(const QImage& a, const QImage& b) {
    const QImage one = a.convertToFormat(QImage::Format_RGB32);
    const QImage two = b.convertToFormat(QImage::Format_RGB32);
    // The grey area: the rows that are mostly grey, and the columns that are mostly grey in
    // those rows (a text's soft edges may have a pixel of that grey too).
    QRect frame;
    for (int y = 0; y < one.height(); ++y) {
        int grey = 0;
        for (int x = 0; x < one.width(); ++x) grey += one.pixel(x, y) == kChartGrey;
        if (grey > one.width() / 2) frame |= QRect(0, y, 1, 1);
    }
    if (frame.isEmpty()) return -1;
    int left = -1, right = -1;
    for (int x = 0; x < one.width(); ++x) {
        int grey = 0;
        for (int y = frame.top(); y <= frame.bottom(); ++y) grey += one.pixel(x, y) == kChartGrey;
        if (grey > frame.height() / 2) {
            if (left < 0) left = x;
            right = x;
        }
    }
    frame.setLeft(left);
    frame.setRight(right);
    frame = frame.adjusted(-3, -3, 3, 3).intersected(one.rect());
    auto reddish = [](QRgb c) { return qRed(c) > qGreen(c) + 30; };
    auto nearCurve = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p(x + dx, y + dy);
                if (one.rect().contains(p) && (reddish(one.pixel(p)) || reddish(two.pixel(p)))) {
                    return true;
                }
            }
        }
        return false;
    };
    int differing = 0;
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        for (int x = frame.left(); x <= frame.right(); ++x) {
            differing += one.pixel(x, y) != two.pixel(x, y) && !nearCurve(x, y);
        }
    }
    return differing;
}

// The rectangles ("x y w h re") of a PDF's compressed content streams, in the order drawn.
QList<QRectF> PdfRectangles(const QByteArray& pdf) {
    QList<QRectF> rects;
    const QRegularExpression re(
        QStringLiteral("^(-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+) re$"),
        QRegularExpression::MultilineOption);
    for (qsizetype at = pdf.indexOf("stream"); at >= 0; at = pdf.indexOf("stream", at + 1)) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end") continue;
        const qsizetype start = pdf.indexOf('\n', at) + 1;
        const qsizetype end = pdf.indexOf("endstream", start);
        if (start <= 0 || end < 0) break;
        // qUncompress takes the zlib data after the size it expects, which it grows as needed.
        const QByteArray content =
            qUncompress(QByteArray("\x00\x10\x00\x00", 4) + pdf.mid(start, end - start));
        for (const QRegularExpressionMatch& m : re.globalMatch(QString::fromLatin1(content)))
            rects << QRectF(m.captured(1).toDouble(), m.captured(2).toDouble(),
                            m.captured(3).toDouble(), m.captured(4).toDouble());
        at = end;
    }
    return rects;
}

// The rectangles of an SVG document, in the order drawn.
QList<QRectF> SvgRectangles(const QByteArray& svg) {
    QList<QRectF> rects;
    const QRegularExpression rect(QStringLiteral(
        "<rect x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    for (const QRegularExpressionMatch& m : rect.globalMatch(QString::fromUtf8(svg)))
        rects << QRectF(m.captured(1).toDouble(), m.captured(2).toDouble(),
                        m.captured(3).toDouble(), m.captured(4).toDouble());
    return rects;
}

// The pieces the red pixels of a picture fall into, neighbours in the eight directions joined:
// a line drawn as a line is one piece at any size, one drawn pixel by pixel falls apart into
// dots when it is printed large.
int RedPieces(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    std::vector<char> seen(static_cast<std::size_t>(width) * height, 0);
    auto red = [&](int x, int y) {
        return IsRed(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]);
    };
    int pieces = 0;
    std::vector<QPoint> todo;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (seen[std::size_t(y) * width + x] || !red(x, y)) continue;
            ++pieces;
            seen[std::size_t(y) * width + x] = 1;
            todo.push_back(QPoint(x, y));
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                        char& s = seen[std::size_t(ny) * width + nx];
                        if (s || !red(nx, ny)) continue;
                        s = 1;
                        todo.push_back(QPoint(nx, ny));
                    }
                }
            }
        }
    }
    return pieces;
}

}  // namespace

class ReportChartTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    QString fixture_;

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        fixture_ = dir_.filePath(QStringLiteral("datos.tbl"));
        QVERIFY(WriteFile(fixture_, FixtureBytes()));
    }

    void chartIsThePanel_data() {
        QTest::addColumn<bool>("basicWindow");
        QTest::addColumn<int>("record");  // counted from 1
        QTest::addColumn<int>("radio");   // the number set clicked in the window, 0 for none
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("figures");  // a record of FiguresBytes, not of the fixture

        QTest::newRow("full window, full record, all numbers")
            << false << 8 << 0 << QStringList{} << false;
        QTest::newRow("full window, basic record, even numbers")
            << false << 9 << int(ID_EVEN_NUMBERS)
            << QStringList{"--numeros", "pares", "--edicion", "completa"} << false;
        QTest::newRow("full window, odd numbers, descending")
            << false << 8 << int(ID_ODD_NUMBERS)
            << QStringList{"--numeros", "impares", "--orden", "descendente"} << false;
        QTest::newRow("full window, Windows-1252 key and negative correction")
            << false << 6 << 0 << QStringList{} << false;
        QTest::newRow("basic window, basic record") << true << 9 << 0 << QStringList{} << false;
        QTest::newRow("basic window, full record, even numbers")
            << true << 8 << int(ID_EVEN_NUMBERS)
            << QStringList{"--edicion", "basica", "--numeros=pares"} << false;
        // Without --numeros the times' set: the even numbers of an even test, as the window draws
        // it with "Sólo pares" chosen.
        QTest::newRow("full window, even test by its times")
            << false << 1 << int(ID_EVEN_NUMBERS) << QStringList{} << true;
        QTest::newRow("basic window, odd test by its times")
            << true << 2 << int(ID_ODD_NUMBERS) << QStringList{"--edicion", "basica"} << true;
    }

    void chartIsThePanel() {
        QFETCH(bool, basicWindow);
        QFETCH(int, record);
        QFETCH(int, radio);
        QFETCH(QStringList, options);
        QFETCH(bool, figures);
        const QString file =
            figures ? dir_.filePath(QStringLiteral("cifras-grafico.tbl")) : fixture_;
        if (figures) QVERIFY(WriteFile(file, FiguresBytes()));

        QImage panel;
        if (basicWindow) {
            basictest::RunBasic([&](TVadovApp&, TMainWindow&, QWidget& main) {
                panel = LoadAndGrabPanel(main, file, record - 1, radio);
            });
        } else {
            apptest::RunVadov(apptest::AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
                panel = LoadAndGrabPanel(main, file, record - 1, radio);
            });
        }
        QVERIFY(!panel.isNull());

        const QString png = dir_.filePath(QStringLiteral("grafico.png"));
        const Outcome outcome =
            RunReport(QStringList{"--grafico", QString::number(record), png, file} + options);
        QCOMPARE(outcome.err, QByteArray());
        QCOMPARE(outcome.exitCode, 0);
        const QImage chart = QImage(png).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(chart.size(), panel.size());
        const int differing = CountPixels(chart, [&, x = 0, y = 0](QRgb) mutable {
            const bool differs = chart.pixel(x, y) != panel.pixel(x, y);
            if (++x == chart.width()) x = 0, ++y;
            return differs;
        });
        if (differing != 0) {
            panel.save(dir_.filePath(QStringLiteral("ventana.png")));
            qWarning() << "differing pixels:" << differing << "kept in" << dir_.path();
            dir_.setAutoRemove(false);
        }
        QCOMPARE(differing, 0);
        QVERIFY(CountPixels(chart, IsRed) > 100);  // a curve was drawn, not an empty panel
    }

    // The SVG is a drawing of the panel's size and a PDF chart one page of that size, both in
    // vector lines and texts: the curve is one polyline through a point per number, which
    // stays one unbroken line however large it is printed, and the texts are text.
    void vectorCharts_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("curvePoints");  // a point per number, and the left edge's
        QTest::newRow("all numbers") << QStringList{} << 100;
        QTest::newRow("even numbers") << QStringList{"--numeros", "pares"} << 50;
        QTest::newRow("odd numbers, descending")
            << QStringList{"--numeros", "impares", "--orden", "descendente"} << 51;
    }

    void vectorCharts() {
        QFETCH(QStringList, options);
        QFETCH(int, curvePoints);
        const QString rsvg = Tool("rsvg-convert"), xmllint = Tool("xmllint"),
                      pdfinfo = Tool("pdfinfo"), pdftoppm = Tool("pdftoppm"),
                      pdftotext = Tool("pdftotext");
        QVERIFY2(!rsvg.isEmpty() && !xmllint.isEmpty(),
                 "librsvg2-bin and libxml2-utils are needed");
        QVERIFY2(!pdfinfo.isEmpty() && !pdftoppm.isEmpty() && !pdftotext.isEmpty(),
                 "poppler-utils is needed");
        const QString png = dir_.filePath(QStringLiteral("g.png"));
        const QString svg = dir_.filePath(QStringLiteral("g.SVG"));
        const QString pdf = dir_.filePath(QStringLiteral("g.pdf"));
        for (const QString& out : {png, svg, pdf})
            QCOMPARE(RunReport(QStringList{"--grafico", "8", out, fixture_} + options).exitCode, 0);
        const QSize size = QImage(png).size();

        // A well-formed document of the panel's size, drawn by a real SVG renderer.
        const Outcome valid = RunProgram(xmllint, {"--noout", svg});
        QVERIFY2(valid.exitCode == 0 && valid.err.isEmpty(), valid.err.constData());
        const QByteArray document = ReadFile(svg);
        QVERIFY2(document.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .toUtf8()),
                 document.left(400).constData());
        const QString drawn = dir_.filePath(QStringLiteral("svg.png"));
        QCOMPARE(RunProgram(rsvg, {"-b", "white", "-o", drawn, svg}).exitCode, 0);
        const QImage image(drawn);
        QCOMPARE(image.size(), size);
        QVERIFY(CountPixels(image, IsRed) > 100);
        QVERIFY(CountPixels(image, [](QRgb c) { return c == kChartGrey; }) > size.width() * 50);
        // The frame, the middle line and the grid lie on the very pixels the window paints.
        const int differing = LinesDiffering(QImage(png), image);
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels").arg(differing)));

        // The curve: one red path with a vertex per number shown; the texts as text.
        const QRegularExpression redPath(
            QStringLiteral("<path [^>]*stroke=\"#ff0000\"[^>]*d=\"([^\"]*)\""));
        QList<QString> curves;
        for (const QRegularExpressionMatch& m : redPath.globalMatch(QString::fromUtf8(document)))
            curves << m.captured(1);
        QCOMPARE(curves.size(), 1);
        int coordinates = 0;
        for (const QRegularExpressionMatch& number :
             QRegularExpression(QStringLiteral("-?[0-9.]+")).globalMatch(curves[0])) {
            coordinates += number.hasMatch();
        }
        QCOMPARE(coordinates, 2 * curvePoints);
        QVERIFY2(document.contains(">Tarea preliminar =    0:12.0</text>"), document.constData());
        QVERIFY2(document.size() < 15000, QByteArray::number(document.size()).constData());
        const QString enlarged = dir_.filePath(QStringLiteral("svg5.png"));
        QCOMPARE(RunProgram(rsvg, {"-z", "5", "-b", "white", "-o", enlarged, svg}).exitCode, 0);
        const QImage large(enlarged);
        QCOMPARE(large.size(), size * 5);
        QCOMPARE(RedPieces(large), 1);

        // The PDF's rectangles are the SVG's, one for one and in the same order: the page draws
        // in the panel's pixels, as the SVG does.
        const QList<QRectF> pdfRects = PdfRectangles(ReadFile(pdf));
        const QList<QRectF> svgRects = SvgRectangles(document);
        QVERIFY(svgRects.size() >= 2);
        QCOMPARE(pdfRects.size(), svgRects.size());
        for (qsizetype i = 0; i < svgRects.size(); ++i) {
            const QRectF a = pdfRects[i], b = svgRects[i];
            QVERIFY2(qAbs(a.x() - b.x()) < 0.01 && qAbs(a.y() - b.y()) < 0.01 &&
                         qAbs(a.width() - b.width()) < 0.01 && qAbs(a.height() - b.height()) < 0.01,
                     qPrintable(QStringLiteral("rectangle %1: PDF %2,%3 %4x%5, SVG %6,%7 %8x%9")
                                    .arg(i)
                                    .arg(a.x())
                                    .arg(a.y())
                                    .arg(a.width())
                                    .arg(a.height())
                                    .arg(b.x())
                                    .arg(b.y())
                                    .arg(b.width())
                                    .arg(b.height())));
        }

        const QByteArray info = RunProgram(pdfinfo, {pdf}).out;
        QVERIFY2(info.contains(QByteArray("Pages:           1\n")), info.constData());
        // The page is the panel's size at 96 pixels per inch, in whole points.
        const QRegularExpressionMatch page =
            QRegularExpression("Page size: +([0-9.]+) x ([0-9.]+) pts").match(info);
        QVERIFY2(page.hasMatch(), info.constData());
        QVERIFY(qAbs(page.captured(1).toDouble() - size.width() * 0.75) <= 1);
        QVERIFY(qAbs(page.captured(2).toDouble() - size.height() * 0.75) <= 1);
        QVERIFY(QFileInfo(pdf).size() < 15000);
        const QByteArray text = RunProgram(pdftotext, {pdf, "-"}).out;
        QVERIFY2(text.contains("Tarea preliminar =") && text.contains("0:12.0"), text.constData());
        for (const char* dpi : {"300", "600"}) {
            const QString prefix = dir_.filePath(QStringLiteral("pdf") + dpi);
            QCOMPARE(RunProgram(pdftoppm, {"-r", dpi, "-png", "-singlefile", pdf, prefix}).exitCode,
                     0);
            const QImage printed(prefix + ".png");
            // The page is in whole points: the width within a point of the panel's.
            const int expected = size.width() * QByteArray(dpi).toInt() / 96;
            QVERIFY(qAbs(printed.width() - expected) <= QByteArray(dpi).toInt() / 72 + 1);
            QCOMPARE(RedPieces(printed), 1);
        }
    }

    void reportPages_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("pages");
        QTest::newRow("every record") << QStringList{} << kFixtureRecords;
        QTest::newRow("chosen records") << QStringList{"--registros", "8,2-3,3"} << 3;
    }

    // One A4 page per chosen record, in file order; the first page rendered shows the file,
    // the record and its chart.
    void reportPages() {
        QFETCH(QStringList, options);
        QFETCH(int, pages);
        const QString pdfinfo = Tool("pdfinfo"), pdftoppm = Tool("pdftoppm"),
                      pdftotext = Tool("pdftotext");
        QVERIFY2(!pdfinfo.isEmpty() && !pdftoppm.isEmpty() && !pdftotext.isEmpty(),
                 "poppler-utils is needed");
        const QString pdf = dir_.filePath(QStringLiteral("informe.pdf"));
        const Outcome outcome = RunReport(QStringList{"--pdf", pdf, fixture_} + options);
        QCOMPARE(outcome.err,
                 FixtureWarnings(fixture_, options.isEmpty() ? QList<int>{} : QList<int>{2, 3, 8}));
        QCOMPARE(outcome.exitCode, 0);
        const QByteArray info = RunProgram(pdfinfo, {pdf}).out;
        QVERIFY2(info.contains("Pages:           " + QByteArray::number(pages) + "\n"),
                 info.constData());
        QVERIFY2(info.contains("(A4)"), info.constData());

        const QByteArray text = RunProgram(pdftotext, {"-layout", pdf, "-"}).out;
        // The first page's words, each space between them one space.
        const QByteArray first =
            QString::fromUtf8(text.left(text.indexOf('\f'))).simplified().toUtf8();
        QVERIFY2(first.contains(fixture_.toUtf8()), first.constData());
        QVERIFY2(first.contains("Página 1 de " + QByteArray::number(pages)), first.constData());
        QVERIFY2(text.count('\f') == pages, text.constData());

        // The first page of the chosen records: record 2, the basic record "Ana"; of all:
        // record 1.
        const bool chosen = !options.isEmpty();
        QVERIFY2(first.contains(chosen ? "Registro 2 de 9" : "Registro 1 de 9"), first.constData());
        QVERIFY2(first.contains(chosen ? "Tiempo total = 0:19.8" : "Tiempo total = 2:30.0"),
                 first.constData());
        if (!chosen) QVERIFY2(first.contains("Tarea preliminar = 0:20.5"), first.constData());
        QVERIFY2(first.contains(chosen ? "Clave: Ana" : "Clave: 5/3/1993"), first.constData());

        const QString prefix = dir_.filePath(QStringLiteral("pagina"));
        QCOMPARE(RunProgram(pdftoppm,
                            {"-r", "96", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, prefix})
                     .exitCode,
                 0);
        const QImage page(prefix + ".png");
        QCOMPARE(page.size(), QSize(794, 1123));

        // The chart as the program draws it for that record, to measure the page against.
        const QString png = dir_.filePath(QStringLiteral("uno.png"));
        QCOMPARE(RunReport({"--grafico", chosen ? "2" : "1", png, fixture_}).exitCode, 0);
        const QImage chart(png);
        const int greyInChart = CountPixels(chart, [](QRgb c) { return c == kChartGrey; });
        const int greyOnPage = CountPixels(page, [](QRgb c) { return c == kChartGrey; });
        QVERIFY2(greyOnPage > greyInChart * 9 / 10 && greyOnPage < greyInChart * 11 / 10,
                 qPrintable(QStringLiteral("%1 grey pixels on the page, %2 in the chart")
                                .arg(greyOnPage)
                                .arg(greyInChart)));
        if (!chosen) QVERIFY(CountPixels(page, IsRed) > 100);  // record 1's flat curve is red too
    }

    // A path and a key copied out of the page are the characters written: letter pairs and
    // triples that fonts join into one ligature glyph are extracted letter by letter.
    void pageTextAsWritten() {
        const QString pdftotext = Tool("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "poppler-utils is needed");
        const QString folder = dir_.filePath(QStringLiteral("oficina affl waffle"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/fluff-fijo.tbl");
        const QByteArray key = "Ruffle fifty flo";
        QVERIFY(WriteFile(file, Record(key, "150,00", Repeat("1,50", 100), "\t10,00\t20,50")));
        const QString pdf = dir_.filePath(QStringLiteral("letras.pdf"));
        QCOMPARE(RunReport({"--pdf", pdf, file}).exitCode, 0);
        const QString text = QString::fromUtf8(RunProgram(pdftotext, {"-raw", pdf, "-"}).out);
        for (const QString& written :
             {QDir::toNativeSeparators(file), QString::fromLatin1(key), QStringLiteral("Gráfico")})
            QVERIFY2(text.contains(written), qPrintable(written + "\n in: " + text));
        for (QChar ligature = QChar(0xFB00); ligature <= QChar(0xFB06);
             ligature = QChar(ligature.unicode() + 1))
            QVERIFY2(!text.contains(ligature), qPrintable(text));
    }

    // What an examiner reads on each page: the record named, what its times tell and with
    // what the chart is drawn, the figures, the lines to fill in, the page count; and the
    // document's properties.
    void reportPageText() {
        const QString pdftotext = Tool("pdftotext"), pdfinfo = Tool("pdfinfo");
        QVERIFY2(!pdftotext.isEmpty() && !pdfinfo.isEmpty(), "poppler-utils is needed");
        const QString figures = dir_.filePath(QStringLiteral("cifras.tbl"));
        QVERIFY(WriteFile(figures, FiguresBytes()));
        // Each page's words, each space between them one space, ligatures as letters.
        auto pages = [&](const QStringList& args) {
            const QString pdf = dir_.filePath(QStringLiteral("texto.pdf"));
            const Outcome outcome = RunReport(QStringList{"--pdf", pdf} + args);
            QStringList texts;
            if (outcome.exitCode != 0) return texts;
            const QString text =
                QString::fromUtf8(RunProgram(pdftotext, {"-layout", pdf, "-"}).out);
            for (QString page : text.split('\f', Qt::SkipEmptyParts)) texts << page.simplified();
            return texts;
        };
        const QString today = QDate::currentDate().toString(QStringLiteral("d/M/yyyy"));

        QStringList text = pages({figures});
        QCOMPARE(text.size(), 2);
        for (const QString& expected :
             {QStringLiteral("Registro 1 de 2 Clave: Pares"),
              QStringLiteral("Edición: completa (104 campos)"), "Fecha del informe: " + today,
              QStringLiteral("Números alcanzados: 10, los pares del 00 al 18"),
              QStringLiteral("Según los tiempos: Serie: pares Orden: ascendente"),
              QStringLiteral("Gráfico dibujado con números pares (según los tiempos), orden "
                             "ascendente (según los tiempos)."),
              QStringLiteral("Tiempo total guardado: 55,00 s Tiempo corregido: 53,00 s"),
              QStringLiteral("Corrección: 2,00 s Tarea preliminar: 4,00 s"),
              QStringLiteral("Suma de los tiempos por número: 55,00 s (el «Tiempo total» del "
                             "panel)"),
              QStringLiteral("Media: 5,50 s Mediana: 5,50 s Desviación típica: 3,03 s"),
              QStringLiteral("Los cinco números más lentos: 18 (10,00 s), 16 (9,00 s), 14 (8,00 "
                             "s), 12 (7,00 s), 10 (6,00 s)"),
              QStringLiteral("Primera mitad (5 aciertos): 15,00 s Segunda mitad: 40,00 s Razón "
                             "2.ª/1.ª: 2,67"),
              QStringLiteral("Examinador:"), QStringLiteral("Observaciones:"),
              QStringLiteral("Firma:"), QStringLiteral("Página 1 de 2")})
            QVERIFY2(text[0].contains(expected), qPrintable(expected + "\n in: " + text[0]));
        QVERIFY2(text[1].contains("Serie: impares Orden: descendente"), qPrintable(text[1]));
        QVERIFY2(text[1].contains("Primera mitad (5 aciertos): 15,00 s Segunda mitad: 40,00 s"),
                 qPrintable(text[1]));
        QVERIFY2(
            !text[1].contains("Tarea preliminar:") || text[1].contains("Tarea preliminar: 0,00 s"),
            qPrintable(text[1]));

        // The examiner's choice for record 2 only: labelled so, and the halves follow it.
        text = pages({"--numeros", "todos:2", "--orden=ascendente:2", figures});
        QCOMPARE(text.size(), 2);
        QVERIFY2(text[0].contains("números pares (según los tiempos)"), qPrintable(text[0]));
        QVERIFY2(text[1].contains("Gráfico dibujado con todos los números (elección del "
                                  "examinador), orden ascendente (elección del examinador)."),
                 qPrintable(text[1]));
        QVERIFY2(text[1].contains("Primera mitad (5 aciertos): 40,00 s Segunda mitad: 15,00 s "
                                  "Razón 2.ª/1.ª: 0,38"),
                 qPrintable(text[1]));

        // Where the times do not tell, and a record that is not the program's.
        text = pages({"--registros", "1-3", fixture_});
        QCOMPARE(text.size(), 3);
        QVERIFY2(text[0].contains("Serie: todos Orden: no consta"), qPrintable(text[0]));
        // The total the record holds, beside the sum of its times.
        QVERIFY2(text[0].contains("Tiempo total guardado: 150,00 s"), qPrintable(text[0]));
        QVERIFY2(text[0].contains("orden ascendente (los tiempos no lo dicen; el predeterminado)"),
                 qPrintable(text[0]));
        QVERIFY2(text[1].contains("AVISO: no es un registro de VADOV: el tiempo del número 03 no "
                                  "es un número («abc»)."),
                 qPrintable(text[1]));
        QVERIFY2(text[2].contains("Números alcanzados: 0 Según los tiempos: Serie: no consta "
                                  "Orden: no consta"),
                 qPrintable(text[2]));
        QVERIFY2(text[2].contains("Primera y segunda mitad: no constan"), qPrintable(text[2]));

        // Several files, the records chosen by key across them, each page naming its file.
        const QString second = dir_.filePath(QStringLiteral("segundo.tbl"));
        QVERIFY(WriteFile(second, Record("Curva c", "0,00", VaryingTimes(3), "\t0,00\t0,00")));
        text = pages({"--clave", "Curva", fixture_, second});
        QCOMPARE(text.size(), 3);
        QVERIFY2(text[0].contains("Fichero: " + fixture_ + " Registro 8 de 9 Clave: Curva"),
                 qPrintable(text[0]));
        QVERIFY2(text[2].contains("Fichero: " + second + " Registro 1 de 1 Clave: Curva c"),
                 qPrintable(text[2]));
        QVERIFY2(text[2].contains("Página 3 de 3"), qPrintable(text[2]));

        // The document's properties.
        QCOMPARE(pages({figures}).size(), 2);
        const QString info = QString::fromUtf8(
            RunProgram(pdfinfo, {dir_.filePath(QStringLiteral("texto.pdf"))}).out);
        QVERIFY2(info.contains("Title:           Informe de resultados de VADOV: cifras.tbl\n"),
                 qPrintable(info));
        QVERIFY2(info.contains("Subject:         Test de atención VADOV: 2 registros de "
                               "cifras.tbl\n"),
                 qPrintable(info));
        QVERIFY2(QRegularExpression("\nAuthor: +\\S").match(info).hasMatch(), qPrintable(info));
        QVERIFY2(info.contains("Creator:         vadov-informe "), qPrintable(info));
        QVERIFY2(info.contains("Pages:           2\n"), qPrintable(info));
    }

    // On a terminal a long report counts its pages on the standard error.
    void progressOnATerminal() {
        const QString script = Tool("script");
        QVERIFY2(!script.isEmpty(), "script (util-linux) is needed");
        QByteArray many;
        for (int i = 0; i < 3; ++i) many += FixtureBytes().left(FixtureBytes().indexOf('\x1A'));
        const QString file = dir_.filePath(QStringLiteral("largo.tbl"));
        QVERIFY(WriteFile(file, many));
        const QString pdf = dir_.filePath(QStringLiteral("largo.pdf"));
        const QString command =
            QStringLiteral("'%1' --pdf '%2' '%3'").arg(VADOV_INFORME, pdf, file);
        const QByteArray seen = RunProgram(script, {"-qec", command, "/dev/null"}).out;
        QVERIFY2(seen.contains("vadov-informe: página 1 de 27"), seen.constData());
        QVERIFY2(seen.contains("vadov-informe: página 27 de 27"), seen.constData());
        // Pages of lines and texts are small: at most 10 KB a page, the fonts included.
        QVERIFY2(QFileInfo(pdf).size() <= 27 * 10'000,
                 QByteArray::number(QFileInfo(pdf).size()).constData());
        // Not on a pipe.
        const Outcome piped = RunReport({"--pdf", pdf, file});
        QCOMPARE(piped.exitCode, 0);
        QVERIFY2(!piped.err.contains("página"), piped.err.constData());
    }
};

QTEST_MAIN(ReportChartTest)
#include "tst_report_chart.moc"
