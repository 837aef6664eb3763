// The basic edition's records through the main window's real buttons: "Grabar" before any test,
// and "Cargar" of a full edition's record and of a line without a TAB.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <string>
#include <vector>

#include "basic_harness.h"
#include "engine/test_run.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/clock.h"

using namespace basictest;

namespace {

// Texts of the message boxes raised during the current test. init() empties the list, so a box
// nobody expected fails the test with its own text as the message.
std::vector<std::string> messages;

// A file that cannot be opened reads as "(missing)", so a comparison tells it apart from an empty
// file.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Opened without QIODevice::Text, so the "\r\n" in the bytes reaches the disk unchanged. A failed
// check returns from this helper only, and its caller goes on.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Two decimals with a comma, as records hold them: 0.25 gives "0,25".
QByteArray Comma(double seconds) { return QByteArray::number(seconds, 'f', 2).replace('.', ','); }

// The whole run state that a record's reading could touch.
QList<double> Snapshot() {
    // The hit times go first, so entry n of the list is HitTimes[n]; loads() relies on this when
    // it builds its expected list.
    QList<double> values(TestRun.HitTimes.begin(), TestRun.HitTimes.end());
    values << TestRun.Correction << TestRun.PracticeTime << TestRun.LastHitTime
           << TestRun.NextNumber << TestRun.Step << TestRun.EndNumber << TestRun.CrossOut
           << TestRun.LineOrientation << TestRun.LinePos << TestRun.LineStep << TestRun.RandomLine;
    return values;
}

// Runs script inside the record chooser's modal loop once it is the active window, then closes
// it with "Cancelar".
void WithChooser(const std::function<void(QWidget& chooser)>& script) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    // Call this before the click that opens the chooser, because that click blocks in the modal
    // loop and only a timer can act inside it. The script is captured by copy since WithChooser
    // has returned by the time it runs.
    QObject::connect(poll, &QTimer::timeout, [poll, script] {
        QWidget* chooser = TopLevel(QStringLiteral("ELEGIR"));
        if (!chooser || !chooser->isVisible() || QApplication::activeModalWidget() != chooser)
            return;
        // Stopped before the script, whose clicks may process events and would otherwise let the
        // timer run it again. The timer is deleted later because this lambda belongs to its
        // connection.
        poll->stop();
        poll->deleteLater();
        script(*chooser);
        // Reached even when a check in the script fails, since that returns from the script only;
        // otherwise the modal loop would never end.
        Click(chooser, 2);
    });
    poll->start();
}

void DoubleClick(QListWidget* list, int row) {
    // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to the
    // list itself.
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

}  // namespace

class BasicRecordsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The relative name "antes.tbl" typed in a test then lands in the temporary directory.
        QVERIFY(QDir::setCurrent(dir_.path()));
        SetDateSource([] { return CalendarDate{2031, 3, 5}; });
        SetMessageBoxHandler(
            [](const std::string& text, const std::string&) { messages.push_back(text); });
    }
    void cleanupTestCase() {
        SetDateSource({});
        SetMessageBoxHandler({});
        SetFileDialogHandler({});
    }
    void init() { messages.clear(); }

    void savedBeforeAnyTest() {
        // A failed check inside the lambda leaves only the lambda, so this flag proves that the
        // script got to its end.
        bool saved = false;
        const int rc = RunBasic([&](TVadovApp&, TMainWindow&, QWidget& main) {
            QCOMPARE(Control<QLineEdit>(&main, 132)->text(), QStringLiteral("5/3/2031"));
            Control<QLineEdit>(&main, 100)->setText(QStringLiteral("antes.tbl"));
            QVERIFY(Click(&main, 112));  // a new file is made with "Sobreescribir"
            QVERIFY(Click(&main, 131));
            saved = true;
        });
        QCOMPARE(rc, 0);
        QVERIFY(saved);
        QVERIFY2(messages.empty(), messages.empty() ? "" : messages.front().c_str());
        QByteArray expected = "5/3/2031";
        // The date is followed by 101 zero fields, two fewer than the 103 that loads() puts after
        // its label.
        for (int i = 0; i < 101; ++i) expected += "\t0,00";
        expected += "\r\n";
        QCOMPARE(ReadAll(dir_.filePath("antes.tbl")), expected);
    }

    // A full edition's record gives all its 100 times and leaves the correction and the
    // preliminary task time alone; a line without a TAB changes nothing.
    void loads() {
        // 1262,50 is the sum of the 100 times, 0.25 × 5050. Multiples of 0.25 survive two decimals
        // and are exact in binary, so they compare exactly.
        QByteArray full = "completo\t1262,50";
        for (int n = 0; n < 100; ++n) full += "\t" + Comma((n + 1) * 0.25);
        full += "\t7,50\t3,25\r\n";
        Write(dir_.filePath("mezcla.tbl"), "sin tabuladores\r\n" + full);
        const std::string path = dir_.filePath("mezcla.tbl").toStdString();
        int asked = 0;
        SetFileDialogHandler([&](std::string& name) {
            ++asked;
            name = path;
            return int(IDOK);
        });

        bool chosen = false;
        const int rc = RunBasic([&](TVadovApp&, TMainWindow&, QWidget& main) {
            TestRun.HitTimes.fill(9.0);
            // Differs from the record's 7,50, as 2.5 below differs from its 3,25, so an
            // overwritten value would show.
            TestRun.Correction = 4.5;
            TestRun.PracticeTime = 2.5;
            TestRun.LastHitTime = 11.0;
            const QList<double> before = Snapshot();
            WithChooser([&](QWidget& chooser) {
                auto* list = Control<QListWidget>(&chooser, 101);
                QVERIFY(list);
                QCOMPARE(list->count(), 2);
                QCOMPARE(list->item(0)->text(), QStringLiteral("sin tabuladores"));

                DoubleClick(list, 0);
                QCOMPARE(Snapshot(), before);

                DoubleClick(list, 1);
                for (int n = 0; n < 100; ++n) QCOMPARE(TestRun.HitTimes[n], (n + 1) * 0.25);
                QList<double> expected = before;
                for (int n = 0; n < 100; ++n) expected[n] = (n + 1) * 0.25;
                QCOMPARE(Snapshot(), expected);
                chosen = true;
            });
            // Returns only after the polling timer has run the script and closed the chooser.
            QVERIFY(Click(&main, 134));
            QCOMPARE(TopLevel(QStringLiteral("ELEGIR")), nullptr);
        });
        QCOMPARE(rc, 0);
        QCOMPARE(asked, 1);
        QVERIFY(chosen);
        QVERIFY2(messages.empty(), messages.empty() ? "" : messages.front().c_str());
        // The handler refers to this function's locals, so it must not outlive them.
        SetFileDialogHandler({});
    }

  private:
    QTemporaryDir dir_;
};

QTEST_MAIN(BasicRecordsTest)
#include "tst_basic_records.moc"
