// The report window's PDF, CSV and spreadsheet of the chosen records: the chosen records and
// only they, and nothing left behind by an output that is cancelled or cannot be written.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "report/report_document.h"
#include "report/report_fixture.h"
#include "report_window/record_exports.h"
#include "report_window/window_records.h"

namespace {

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The pages of a PDF as Qt's writer writes them: one page object each.
int PdfPages(const QByteArray& pdf) { return static_cast<int>(pdf.count("/Type /Page\n")); }

}  // namespace

class RecordExportsTest : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir dir_;
    QString first_;
    QString second_;

    // The files with the records chosen, as the window hands them on.
    std::vector<ReportFile> Chosen(
        const std::vector<std::pair<QString, std::vector<int>>>& wanted) {
        std::vector<ReportFile> files;
        for (const auto& [name, positions] : wanted) {
            ReportFile file;
            file.name = name.toStdString();
            std::vector<WindowRecord> records;
            const std::string error = ReadWindowRecords(file.name, records, file.keys);
            if (!error.empty()) qWarning("%s", error.c_str());
            file.chosen.assign(file.keys.size(), false);
            for (int k : positions) file.chosen[static_cast<std::size_t>(k)] = true;
            CountChosen(file);
            files.push_back(std::move(file));
        }
        return files;
    }

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        first_ = dir_.filePath("uno.tbl");
        second_ = dir_.filePath("dos.tbl");
        Write(first_, reporttest::FixtureBytes());
        QByteArray many;
        for (int i = 0; i < 30; ++i)
            many += reporttest::Record("Paciente " + QByteArray::number(i), "10,00",
                                       reporttest::VaryingTimes(i), "\t0,00\t0,00");
        Write(second_, many);
    }

    void windowRecords() {
        std::vector<WindowRecord> records;
        std::vector<std::string> keys;
        QCOMPARE(ReadWindowRecords(first_.toStdString(), records, keys), std::string());
        QCOMPARE(records.size(), keys.size());
        QCOMPARE(records[0].key, std::string("5/3/1993"));
        QCOMPARE(records[0].hits, 100);
        QCOMPARE(records[0].foreign, std::string());
        QVERIFY(!records[3].foreign.empty());  // the line of another program
        QVERIFY(records[5].key.find("N\xC3\xBA\xC3\xB1"
                                    "ez") == 0);
        const std::string missing = dir_.filePath("no.tbl").toStdString();
        QVERIFY(!ReadWindowRecords(missing, records, keys).empty());
    }

    // Pages for the chosen records only, of both files, in file order: the same PDF as
    // vadov-informe --pdf draws for them, but for the date of writing.
    void pdfOfChosen() {
        const QString path = dir_.filePath("elegidos.pdf");
        const ExportResult result =
            SavePdf(path.toStdString(), Chosen({{first_, {0, 7}}, {second_, {2, 3, 4}}}), {});
        QVERIFY2(result.error.empty(), result.error.c_str());
        QVERIFY(!result.cancelled);
        const QByteArray pdf = Read(path);
        QVERIFY(pdf.startsWith("%PDF-"));
        QCOMPARE(PdfPages(pdf), 5);
        QVERIFY(!QFile::exists(path + ".parcial"));
    }

    // Cancelled at any page, or failing, an output leaves no file, and an older file of its
    // name as it was.
    void cancelledLeavesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("older");
        for (const char* kind : {"pdf", "csv", "xlsx"}) {
            QTest::addRow("%s", kind) << QString(kind) << false;
            QTest::addRow("%s over an older file", kind) << QString(kind) << true;
        }
    }
    void cancelledLeavesNothing() {
        QFETCH(QString, kind);
        QFETCH(bool, older);
        const QString path = dir_.filePath("cancelado." + kind);
        QFile::remove(path);
        if (older) Write(path, "anterior");
        std::vector<int> all(30);
        for (int i = 0; i < 30; ++i) all[static_cast<std::size_t>(i)] = i;
        const auto files = Chosen({{second_, all}});
        // The reading of records reports in steps; the PDF at every page.
        int heard = 0;
        const ExportProgress cancel = [&](int done, int total) {
            ++heard;
            return !(done >= 3 && done < total) && done < total;
        };
        ExportResult result;
        if (kind == "pdf") result = SavePdf(path.toStdString(), files, cancel);
        if (kind == "csv") result = SaveCsv(path.toStdString(), files, CsvStyle::Spanish, cancel);
        if (kind == "xlsx") result = SaveXlsx(path.toStdString(), files, cancel);
        QVERIFY(heard > 0);
        QVERIFY(result.cancelled);
        QCOMPARE(result.error, std::string());
        QCOMPARE(QFile::exists(path), older);
        if (older) QCOMPARE(Read(path), QByteArray("anterior"));
        QVERIFY(!QFile::exists(path + ".parcial"));
    }

    // The CSV and the workbook of the chosen records: a header and one row each.
    void csvAndWorkbook() {
        const auto files = Chosen({{first_, {0}}, {second_, {5, 6}}});
        const QString csv = dir_.filePath("elegidos.csv");
        QVERIFY(SaveCsv(csv.toStdString(), files, CsvStyle::Standard, {}).error.empty());
        const QList<QByteArray> rows = Read(csv).split('\n');
        QCOMPARE(rows.size(), 5);  // a header, three records and the end after the last CR LF
        QVERIFY(rows[1].contains("5/3/1993"));
        QVERIFY(rows[2].contains("Paciente 5"));
        QVERIFY(rows[3].contains("Paciente 6"));
        QVERIFY(rows[4].isEmpty());
        const QString book = dir_.filePath("elegidos.xlsx");
        QVERIFY(SaveXlsx(book.toStdString(), files, {}).error.empty());
        QVERIFY(Read(book).startsWith("PK"));
    }

    void unwritable_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"pdf", "csv", "xlsx"}) QTest::addRow("%s", kind) << QString(kind);
    }
    void unwritable() {
        QFETCH(QString, kind);
        const QString path = dir_.filePath("no-existe/salida." + kind);
        const auto files = Chosen({{first_, {0}}});
        ExportResult result;
        if (kind == "pdf") result = SavePdf(path.toStdString(), files, {});
        if (kind == "csv") result = SaveCsv(path.toStdString(), files, CsvStyle::Spanish, {});
        if (kind == "xlsx") result = SaveXlsx(path.toStdString(), files, {});
        QVERIFY(!result.cancelled);
        QVERIFY(!result.error.empty());
        QVERIFY(!QDir(dir_.filePath("no-existe")).exists());
    }
};

QTEST_MAIN(RecordExportsTest)
#include "tst_record_exports.moc"
