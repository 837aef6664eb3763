// "Cargar" on real widgets: the file dialog answered or cancelled, the record chooser's list,
// double clicks that read records behind the open chooser, the keys that close it or do
// nothing, files that change under the open chooser, another program sharing the file, an
// early record of a file of several read pieces, and a file of 100,000 records.

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QtTest>

#include "engine/test_events.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/window.h"
#include "storage/io_error_text.h"
#include "storage/record_dialog.h"
#include "storage/results_format.h"
#include "storage_ui_harness.h"

using namespace apptest;
using namespace storageui;

namespace {

// Ids are looked up inside one window, so the same number can mean different controls: kLoad and
// kKey are used with the main window, the other three with the chooser. 105, for instance, is the
// file name label in the chooser but a button in the main window.
constexpr int kLoad = 134;
constexpr int kKey = 132;
constexpr int kRecordList = 101;
constexpr int kChooserFileName = 105;
constexpr int kCancel = 2;

const QString kLoadCaptionText = QString::fromUtf8(kLoadCaption);
// Rows 1 and 2 share a key on purpose: a record found by its text instead of its row would give
// the results of seed 1 for both. "José" takes a letter outside ASCII through writing and listing.
const QStringList kKeys{"5/3/1993", "Ana", "Ana", "r3", "José"};

// The bytes include the closing CR LF, so records can be joined by plain addition to make a file.
QByteArray Record(const QString& key, int seed, RecordLayout layout = RecordLayout::Full) {
    return Bytes(FormatRecord(key.toStdString(), RunOf(seed), layout));
}

// Record k holds the results of seed first + k.
QByteArray Records(int first = 0) {
    QByteArray bytes;
    // Row and seed move together: with first = 10, row 3 carries the results of seed 13, while its
    // key stays "r3".
    for (int k = 0; k < kKeys.size(); ++k) bytes += Record(kKeys[k], first + k);
    return bytes;
}

// The list has the hit times at 0 to 99, the correction at 100 and the practice time at 101. Seed
// 3 gives 300, 300.25 and so on up to 324.75, then -3.5 and 3.75.
QList<double> ResultsOf(int seed) { return Results(RunOf(seed)); }

// The file dialog's answer: the path it leaves in the buffer and the result; the pattern it
// was given is kept.
void AnswerFileDialog(const QString& path, int result, QString* given = nullptr) {
    // The handler stays installed after this function returns, so path and result are captured by
    // value. The pointer is copied as it is: the string it points to must outlive the run of the
    // program.
    SetFileDialogHandler([path, result, given](std::string& buffer) {
        // The pattern has to be taken before the next line overwrites the buffer with the answer.
        if (given) *given = QString::fromStdString(buffer);
        buffer = path.toStdString();
        return result;
    });
}

// Gives null when the chooser has no list with that id; the tests use the result unchecked.
QListWidget* RecordList(QWidget& chooser) { return Control<QListWidget>(&chooser, kRecordList); }

// Lets the main window finish the paints it still has to do, then counts from zero.
void QuietThenReset(PaintCounter& counter) {
    QTest::qWait(50);
    counter.Reset();
}

bool PanelRepainted(const PaintCounter& counter, const QWidget& main) {
    return counter.count > 0 && (QRegion(ResultsPanel(main)) - counter.painted).isEmpty();
}

}  // namespace

class LoadResultsTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this after each test function and each data row, failed ones included, so no
    // answer, and no pointer to a dead local held by it, reaches the next one.
    void cleanup() { SetFileDialogHandler({}); }

    void fileDialogCancelled() {
        Scratch scratch;
        QVERIFY(scratch.Ok());
        QVERIFY(WriteBytes(scratch.File(QStringLiteral("datos.tbl")), Records()));
        QString given;
        AnswerFileDialog(scratch.File(QStringLiteral("datos.tbl")), IDCANCEL, &given);
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            SetResults(TestRun, 9);
            PaintCounter counter(&main);
            QuietThenReset(counter);
            QVERIFY(Click(&main, kLoad));
            QCOMPARE(given, QStringLiteral("*.tbl"));
            QCOMPARE(TopLevel(QStringLiteral("ELEGIR")), nullptr);
            QCOMPARE(Results(TestRun), ResultsOf(9));
            QTRY_VERIFY(PanelRepainted(counter, main));
            QVERIFY(scratch.messages.empty());
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    void listing_data() {
        QTest::addColumn<QByteArray>("bytes");  // null: no such file
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("message");

        QTest::newRow("records in file order") << Records() << kKeys << QString();
        // QByteArray("") is empty but not null, so a file of length zero is written; the
        // default-constructed value in the last row is null and leaves the file out.
        QTest::newRow("empty file") << QByteArray("") << QStringList() << QString();
        // A line without a TAB is listed by its beginning, here 19 characters, which drops the
        // final "a" of "cualquiera". Byte ED is "í" in Latin-1. The empty line and the line
        // starting with a TAB each still take a row, with an empty text, so rows keep matching
        // lines.
        QTest::newRow("foreign and empty lines")
            << QByteArray("Una l\xEDnea cualquiera de otro programa\r\n\r\n\tcon TAB\r\n")
            << QStringList{QStringLiteral("Una línea cualquier"), "", ""} << QString();
        // A lone LF does not end a line here: both records form one line, whose key runs to the
        // first TAB, so a single entry is expected.
        QTest::newRow("LF-only line ends")
            << QByteArray(Record(kKeys[0], 0) + Record(kKeys[1], 1)).replace("\r\n", "\n")
            << QStringList{kKeys[0]} << QString();
        // Byte 26 ends the listing: the complete record behind it, "oculto", must not appear.
        QTest::newRow("byte 26 after the records")
            << Record(kKeys[0], 0) + Record(kKeys[1], 1) + "\x1A" + Record("oculto", 2)
            << kKeys.mid(0, 2) << QString();
        QTest::newRow("no such file")
            << QByteArray() << QStringList() << QString::fromStdString(IoErrorText(2));
    }

    // The chooser shows the file's name and its lines' keys, with nothing selected; a list
    // without entries loads nothing on a double click; listing reads no record.
    void listing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, texts);
        QFETCH(QString, message);
        Scratch scratch;
        QVERIFY(scratch.Ok());
        const QString path = scratch.File(QStringLiteral("lista.tbl"));
        if (!bytes.isNull()) QVERIFY(WriteBytes(path, bytes));
        AnswerFileDialog(path, IDOK);
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            SetResults(TestRun, 9);
            const auto chooserRun = OnChooser([&](QWidget& chooser) {
                // The file's path with the system's separators, whole or, when too wide for
                // its line, shortened and whole in its tip.
                const QLabel* name = Control<QLabel>(&chooser, kChooserFileName);
                QCOMPARE(name->toolTip().isEmpty() ? name->text() : name->toolTip(),
                         QDir::toNativeSeparators(path));
                QListWidget* list = RecordList(chooser);
                QCOMPARE(ListTexts(list), texts);
                QVERIFY(list->selectedItems().isEmpty());
                if (texts.isEmpty()) {
                    const QPoint middle = list->viewport()->rect().center();
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, middle);
                    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, middle);
                    QVERIFY(chooser.isVisible());
                }
                QCOMPARE(Results(TestRun), ResultsOf(9));
                QVERIFY(Click(&chooser, kCancel));
            });
            QVERIFY(Click(&main, kLoad));
            QVERIFY(chooserRun->seen);
            QVERIFY(!chooserRun->leftOpen);
            QCOMPARE(TopLevel(QStringLiteral("ELEGIR")), nullptr);
            QCOMPARE(Results(TestRun), ResultsOf(9));
            if (message.isEmpty()) {
                QVERIFY(scratch.messages.empty());
            } else {
                QCOMPARE(scratch.messages.size(), std::size_t{1});
                QCOMPARE(scratch.messages[0].text, message);
                QCOMPARE(scratch.messages[0].caption, kLoadCaptionText);
            }
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // Entries 3, 2 (the second of two equal keys) and 0 double-clicked in turn: each record is
    // read at once and the results panel repainted behind the open chooser; after "Cancelar"
    // record 0 stays, and neither the key box nor the settings took anything from the records.
    // The last test's events belong to none of the loaded times: they are gone, so that a save
    // of a loaded record writes none.
    void doubleClicksLoadBehindTheChooser() {
        Scratch scratch;
        QVERIFY(scratch.Ok());
        QVERIFY(WriteBytes(scratch.File(QStringLiteral("datos.tbl")), Records()));
        AnswerFileDialog(scratch.File(QStringLiteral("datos.tbl")), IDOK);
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            SetResults(TestRun, 9);
            QVERIFY(TestRun.Events);
            TestRun.Events->Add(TestEvent{});
            const TTestRun before = TestRun;
            const QString key = Control<QLineEdit>(&main, kKey)->text();
            PaintCounter counter(&main);
            const auto chooserRun = OnChooser([&](QWidget& chooser) {
                QListWidget* list = RecordList(chooser);
                for (int k : {3, 2, 0}) {
                    QuietThenReset(counter);
                    DoubleClickRow(list, k);
                    QCOMPARE(Results(TestRun), ResultsOf(k));
                    QTRY_VERIFY2(PanelRepainted(counter, main), qPrintable(QString::number(k)));
                    QVERIFY(chooser.isVisible());
                }
                QVERIFY(Click(&chooser, kCancel));
            });
            QVERIFY(Click(&main, kLoad));
            QVERIFY(chooserRun->seen);
            QVERIFY(!chooserRun->leftOpen);
            QCOMPARE(TopLevel(QStringLiteral("ELEGIR")), nullptr);
            QCOMPARE(Results(TestRun), ResultsOf(0));
            QCOMPARE(Control<QLineEdit>(&main, kKey)->text(), key);
            QCOMPARE(TestRun.Step, before.Step);
            QCOMPARE(TestRun.EndNumber, before.EndNumber);
            QVERIFY(TestRun.Events->Empty());
            QVERIFY(Control<QAbstractButton>(&main, 105)->isChecked());  // all numbers
            QVERIFY(Control<QAbstractButton>(&main, 108)->isChecked());  // ascending
            QVERIFY(scratch.messages.empty());
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    void keysAndClosing_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("closes");
        // This row leaves the chooser open when the script ends. The harness closes it about 200
        // ms later and sets leftOpen, which the test compares with the opposite of closes.
        QTest::newRow("click, then Enter on the list") << "enter" << false;
        QTest::newRow("click, then Escape") << "escape" << true;
        QTest::newRow("click, then Cancelar") << "cancelar" << true;
        QTest::newRow("Enter on Cancelar, focused at opening") << "enter on cancelar" << true;
        QTest::newRow("the window's Close") << "close" << true;
    }

    // Nothing but a double click loads; only Enter on the list leaves the chooser open.
    void keysAndClosing() {
        QFETCH(QString, action);
        QFETCH(bool, closes);
        Scratch scratch;
        QVERIFY(scratch.Ok());
        QVERIFY(WriteBytes(scratch.File(QStringLiteral("datos.tbl")), Records()));
        AnswerFileDialog(scratch.File(QStringLiteral("datos.tbl")), IDOK);
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            SetResults(TestRun, 9);
            const auto chooserRun = OnChooser([&](QWidget& chooser) {
                QListWidget* list = RecordList(chooser);
                QWidget* cancel = Control(&chooser, kCancel);
                if (action == QStringLiteral("enter on cancelar")) {
                    QTRY_VERIFY(cancel->hasFocus());
                    QTest::keyClick(cancel, Qt::Key_Return);
                } else if (action == QStringLiteral("close")) {
                    chooser.close();
                } else {
                    ClickRow(list, 1);
                    QTRY_VERIFY(list->hasFocus());
                    QCOMPARE(list->currentRow(), 1);
                    if (action == QStringLiteral("enter")) {
                        QTest::keyClick(list, Qt::Key_Return);
                    } else if (action == QStringLiteral("escape")) {
                        QTest::keyClick(list, Qt::Key_Escape);
                    } else {
                        QVERIFY(Click(&chooser, kCancel));
                    }
                }
                QCOMPARE(Results(TestRun), ResultsOf(9));
            });
            QVERIFY(Click(&main, kLoad));
            QVERIFY(chooserRun->seen);
            QCOMPARE(chooserRun->leftOpen, !closes);
            QCOMPARE(TopLevel(QStringLiteral("ELEGIR")), nullptr);
            QCOMPARE(Results(TestRun), ResultsOf(9));
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // A record of the basic edition has no correction and no preliminary time: the full
    // edition reads them as 0.
    void basicRecordInTheFullEdition() {
        Scratch scratch;
        QVERIFY(scratch.Ok());
        QVERIFY(WriteBytes(scratch.File(QStringLiteral("mixto.tbl")),
                           Record("completo", 1) + Record("basico", 7, RecordLayout::Basic)));
        AnswerFileDialog(scratch.File(QStringLiteral("mixto.tbl")), IDOK);
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            const auto chooserRun = OnChooser([&](QWidget& chooser) {
                DoubleClickRow(RecordList(chooser), 0);
                QCOMPARE(Results(TestRun), ResultsOf(1));
                DoubleClickRow(RecordList(chooser), 1);
                QVERIFY(Click(&chooser, kCancel));
            });
            QVERIFY(Click(&main, kLoad));
            QVERIFY(chooserRun->seen);
            QVERIFY(!chooserRun->leftOpen);
            QCOMPARE(TopLevel(QStringLiteral("ELEGIR")), nullptr);
            QList<double> expected = ResultsOf(7);
            expected[100] = expected[101] = 0;
            QCOMPARE(Results(TestRun), expected);
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    void fileChangedSinceListed_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");  // empty: none
        QTest::addColumn<int>("listed");       // entries in the chooser afterwards
        const QString changed = QString::fromStdString(ChangedSinceListedText());
        // With an unreadable file the old list is kept, so the count stays at 5 here and in the
        // next row.
        QTest::newRow("deleted") << "delete" << QString::fromStdString(IoErrorText(2)) << 5;
        QTest::newRow("replaced by a directory")
            << "directory" << QString::fromStdString(IoErrorText(5)) << 5;
        // The same keys with other times: entry 3 would draw another person's record.
        QTest::newRow("rewritten with other records") << "rewrite" << changed << 5;
        // The file now has one record, so row 3 no longer exists; the chooser must list the file
        // again and show that single entry.
        QTest::newRow("cut short before record 3") << "shorten" << changed << 1;
        QTest::newRow("overwritten by another program") << "overwrite" << changed << 1;
        // The records listed earlier have not moved, so row 3 is read without a message. The list
        // is not renewed: it stays at 5 although the file has grown.
        QTest::newRow("appended to by another program") << "append" << QString() << 5;
    }

    // Double-clicking entry 3 after the file changed under the open chooser: the program goes
    // on; a file that cannot be read is reported and changes nothing; a file whose listed
    // records are no longer where they were listed is listed again and said so, and nothing is
    // drawn; a file that was only appended to is read at once. A double click on entry 0 then
    // reads the file as it is now.
    void fileChangedSinceListed() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(int, listed);
        Scratch scratch;
        QVERIFY(scratch.Ok());
        const QString path = scratch.File(QStringLiteral("datos.tbl"));
        QVERIFY(WriteBytes(path, Records()));
        AnswerFileDialog(path, IDOK);
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            SetResults(TestRun, 9);
            const auto chooserRun = OnChooser([&](QWidget& chooser) {
                QCOMPARE(RecordList(chooser)->count(), kKeys.size());
                const QString saver = QStringLiteral(VADOV_RESULTS_SAVER);
                if (change == QStringLiteral("overwrite")) {
                    QCOMPARE(QProcess::execute(saver, {path, "overwrite", "otra"}), 0);
                } else if (change == QStringLiteral("append")) {
                    QCOMPARE(QProcess::execute(saver, {path, "append", "otra"}), 0);
                } else {
                    QVERIFY(QFile::remove(path));
                }
                if (change == QStringLiteral("directory")) QVERIFY(QDir().mkdir(path));
                if (change == QStringLiteral("rewrite")) QVERIFY(WriteBytes(path, Records(10)));
                if (change == QStringLiteral("shorten")) QVERIFY(WriteBytes(path, Record("a", 0)));
                DoubleClickRow(RecordList(chooser), 3);
                QVERIFY(chooser.isVisible());
                QCOMPARE(Results(TestRun), change == "append" ? ResultsOf(3) : ResultsOf(9));
                QCOMPARE(RecordList(chooser)->count(), listed);
                if (change == "shorten") QCOMPARE(RecordList(chooser)->item(0)->text(), "a");
                if (change == "overwrite") QCOMPARE(RecordList(chooser)->item(0)->text(), "otra");
                QCOMPARE(scratch.messages.size(), std::size_t(message.isEmpty() ? 0 : 1));
                if (!message.isEmpty()) {
                    QCOMPARE(scratch.messages[0].text, message);
                    QCOMPARE(scratch.messages[0].caption, kLoadCaptionText);
                }
                if (listed != kKeys.size() || change == "rewrite" || change == "append") {
                    TTestRun now;
                    QCOMPARE(ReadRecordFromFile(path.toStdString(), 0, now, RecordLayout::Full), 0);
                    DoubleClickRow(RecordList(chooser), 0);
                    QCOMPARE(Results(TestRun), Results(now));
                    QCOMPARE(scratch.messages.size(), std::size_t(message.isEmpty() ? 0 : 1));
                }
                QVERIFY(Click(&chooser, kCancel));
            });
            QVERIFY(Click(&main, kLoad));
            QVERIFY(chooserRun->seen);
            QVERIFY(!chooserRun->leftOpen);
            QCOMPARE(TopLevel(QStringLiteral("ELEGIR")), nullptr);
            QVERIFY(main.isVisible());
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // A file of several read pieces (400 records, some 160 KB): entry 1 lies in the first
    // piece, yet the check that the file is the one listed reads on to the listed end. The file
    // unchanged, or only appended to by another program, gives record 1 at once and no message.
    void earlyRecordOfALargeFile_data() {
        QTest::addColumn<bool>("appended");
        QTest::newRow("unchanged") << false;
        QTest::newRow("appended to by another program") << true;
    }
    void earlyRecordOfALargeFile() {
        QFETCH(bool, appended);
        constexpr int kCount = 400;
        Scratch scratch;
        QVERIFY(scratch.Ok());
        const QString path = scratch.File(QStringLiteral("largo.tbl"));
        QByteArray bytes;
        for (int k = 0; k < kCount; ++k) bytes += Record("r" + QString::number(k), k);
        QVERIFY(bytes.size() > 2 * 64 * 1024);
        QVERIFY(WriteBytes(path, bytes));
        AnswerFileDialog(path, IDOK);
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            SetResults(TestRun, 900);
            const auto chooserRun = OnChooser([&](QWidget& chooser) {
                QCOMPARE(RecordList(chooser)->count(), kCount);
                if (appended) {
                    QCOMPARE(QProcess::execute(QStringLiteral(VADOV_RESULTS_SAVER),
                                               {path, "append", "otra"}),
                             0);
                }
                DoubleClickRow(RecordList(chooser), 1);
                QCOMPARE(Results(TestRun), ResultsOf(1));
                QVERIFY(scratch.messages.empty());
                QCOMPARE(RecordList(chooser)->count(), kCount);
                QVERIFY(Click(&chooser, kCancel));
            });
            QVERIFY(Click(&main, kLoad));
            QVERIFY(chooserRun->seen);
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }

    // 100,000 records: the chooser opens with all of them within a few seconds, and reading
    // the last one and moving through the list stay prompt.
    void hundredThousandRecords() {
        constexpr int kCount = 100000;
        Scratch scratch;
        QVERIFY(scratch.Ok());
        const QString path = scratch.File(QStringLiteral("grande.tbl"));
        {
            const QByteArray body = Record(QString(), 0);  // begins with the TAB after the key
            QByteArray bytes;
            bytes.reserve(static_cast<qsizetype>(kCount) * (body.size() + 8));
            for (int k = 0; k < kCount - 1; ++k) bytes += "r" + QByteArray::number(k) + body;
            bytes += Record(QStringLiteral("último"), 8);
            QVERIFY(WriteBytes(path, bytes));
        }
        AnswerFileDialog(path, IDOK);
        bool ran = false;
        qint64 listingMs = -1;
        qint64 readingMs = -1;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            QElapsedTimer clock;
            const auto chooserRun = OnChooser([&](QWidget& chooser) {
                listingMs = clock.elapsed();
                QListWidget* list = RecordList(chooser);
                QCOMPARE(list->count(), kCount);
                QCOMPARE(list->item(0)->text(), QStringLiteral("r0"));
                QCOMPARE(list->item(kCount - 1)->text(), QStringLiteral("último"));
                clock.restart();
                DoubleClickRow(list, kCount - 1);
                QTRY_COMPARE_WITH_TIMEOUT(Results(TestRun), ResultsOf(8), 15000);
                readingMs = clock.elapsed();
                QTest::keyClick(list, Qt::Key_Up);
                QCOMPARE(list->currentRow(), kCount - 2);
                QTest::keyClick(list, Qt::Key_Home);
                QCOMPARE(list->currentRow(), 0);
                QTest::keyClick(list, Qt::Key_Escape);
            });
            clock.start();
            QVERIFY(Click(&main, kLoad));
            QVERIFY(chooserRun->seen);
            QVERIFY(!chooserRun->leftOpen);
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
        qInfo("100,000 records: chooser open after %lld ms, last record read in %lld ms", listingMs,
              readingMs);
        // Generous bounds, so that slow machines and the sanitizer build pass as well.
        QVERIFY2(listingMs >= 0 && listingMs < 15000, qPrintable(QString::number(listingMs)));
        QVERIFY2(readingMs >= 0 && readingMs < 15000, qPrintable(QString::number(readingMs)));
    }

    // Another program appends a record while the chooser is open; the next "Grabar" keeps it.
    // While the other program holds the lock past the wait, listing is refused in the load box.
    void anotherProgramSharesTheFile_data() {
        QTest::addColumn<int>("holdMs");
        QTest::newRow("appends while the chooser is open") << 0;
        QTest::newRow("holds the lock past the wait") << 120000;  // ended once refused
    }
    void anotherProgramSharesTheFile() {
        QFETCH(int, holdMs);
        Scratch scratch;
        QVERIFY(scratch.Ok());
        const QString path = scratch.File(QStringLiteral("datos.tbl"));
        QVERIFY(WriteBytes(path, Records()));
        AnswerFileDialog(path, IDOK);
        QProcess other;
        const QStringList arguments{path, QString::number(holdMs), QStringLiteral("otro\t5,00")};
        if (holdMs > 0) {
            other.start(QStringLiteral(VADOV_LOCK_HOLDER), arguments);
            QVERIFY(other.waitForReadyRead(5000));
        }
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            SetResults(TestRun, 9);
            const auto chooserRun = OnChooser([&](QWidget& chooser) {
                if (holdMs == 0) {
                    QCOMPARE(RecordList(chooser)->count(), kKeys.size());
                    QCOMPARE(QProcess::execute(QStringLiteral(VADOV_LOCK_HOLDER), arguments), 0);
                } else {
                    QCOMPARE(RecordList(chooser)->count(), 0);
                }
                QVERIFY(Click(&chooser, kCancel));
            });
            QVERIFY(Click(&main, kLoad));
            QVERIFY(chooserRun->seen);
            if (holdMs > 0) {
                QCOMPARE(scratch.messages.size(), std::size_t{1});
                QCOMPARE(scratch.messages[0].text,
                         QStringLiteral("Fichero en uso por otro programa"));
                QCOMPARE(scratch.messages[0].caption, kLoadCaptionText);
                other.kill();
                other.waitForFinished();
                scratch.messages.clear();
            }
            SetEditText(&main, 100, QStringLiteral("datos.tbl"));
            QVERIFY(Click(&main, 131));  // "Grabar", "Añadir" selected
            QVERIFY(scratch.messages.empty());
            const QByteArray saved =
                Bytes(FormatRecord(Control<QLineEdit>(&main, kKey)->text().toStdString(), TestRun,
                                   RecordLayout::Full));
            QCOMPARE(ReadBytes(path), Records() + "otro\t5,00\r\n" + saved);
            ran = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }
};

// The test class is defined in this source file, so the generated moc code has to be included
// after it; without that include the program would not link.
QTEST_MAIN(LoadResultsTest)
#include "tst_load_results.moc"
