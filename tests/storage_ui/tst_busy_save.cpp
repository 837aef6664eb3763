// "Grabar" while the results file is busy, with the examiner's input coming from a real X server
// (Xvfb): the window system's queue is what holds input back while a save waits, and input that
// a test hands to a widget directly would pass that queue by.

#include <QProcess>
#include <QtTest>

#include "resources/main_dialog_ids.h"
#include "storage/results_format.h"
#include "storage_ui_harness.h"

using namespace apptest;
using namespace storageui;

namespace {

// The record "Grabar" writes for the results and the key box of the main window.
QByteArray Record(QWidget& main) {
    const std::string key = Control<QLineEdit>(&main, ID_KEY)->text().toStdString();
    return Bytes(FormatRecord(key, TestRun, RecordLayout::Full));
}

}  // namespace

class BusySaveTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (run by CTest under Xvfb)");
    }

    // While a save waits for another program's lock, the examiner presses "Grabar" again with
    // the mouse. The press waits in the window system's queue: when the first save is over
    // its one record is in the file and no second save ran inside it; the press then counts
    // as a press of its own, which appends the same record again.
    void secondPressWaitsForTheSave() {
        Scratch scratch;
        QVERIFY(scratch.Ok());
        const QString path = scratch.File(QStringLiteral("datos.tbl"));
        const QByteArray before = "antes\t1,00\r\n";
        const QByteArray others = "otro\t5,00\r\n";
        QVERIFY(WriteBytes(path, before));
        QProcess other;
        other.start(QStringLiteral(VADOV_LOCK_HOLDER), {path, "1500", "otro\t5,00"});
        QVERIFY(other.waitForReadyRead(5000));
        QCOMPARE(other.readLine(), QByteArray("locked\n"));
        bool ran = false;
        const int rc = RunVadov(AboutAnswer::Continue, [&](TVadovApp&, QWidget& main) {
            SetResults(TestRun, 4);
            QVERIFY(QTest::qWaitForWindowExposed(&main));
            auto* save = Control<QAbstractButton>(&main, ID_SAVE);
            QVERIFY(save != nullptr);
            const QPoint at = save->mapToGlobal(save->rect().center());
            int clicked = -1;
            bool otherStillHolds = false;
            QTimer::singleShot(400, &main, [&] {
                clicked = QProcess::execute(QStringLiteral("xdotool"),
                                            {"mousemove", "--sync", QString::number(at.x()),
                                             QString::number(at.y()), "click", "1"});
                otherStillHolds = other.state() == QProcess::Running;
            });
            SetEditText(&main, ID_FILE_NAME, QStringLiteral("datos.tbl"));
            QVERIFY(Click(&main, ID_APPEND));
            QVERIFY(Click(&main, ID_SAVE));
            QCOMPARE(clicked, 0);
            QVERIFY(otherStillHolds);  // the press came while the save waited
            const QByteArray record = Record(main);
            QCOMPARE(ReadBytes(path).count('\n'), 3);  // no second record yet
            QCOMPARE(ReadBytes(path), before + others + record);
            // Once the program takes input again, the press is handled as it was queued.
            QTRY_COMPARE_WITH_TIMEOUT(ReadBytes(path), before + others + record + record, 5000);
            QVERIFY(scratch.messages.empty());
            ran = true;
        });
        QVERIFY(other.state() == QProcess::NotRunning || other.waitForFinished(10000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(rc, 0);
        QVERIFY(ran);
    }
};

QTEST_MAIN(BusySaveTest)
#include "tst_busy_save.moc"
