// "Hacer Test" in the basic edition, watched from inside the grid's modal loop: its timers, its
// line across tests, and the subject's hits and misses.
#include <QLineEdit>
#include <QtTest>

#include "basic_harness.h"
#include "editions/basic_line.h"
#include "engine/test_run.h"
#include "platform/base/gdi.h"
#include "platform/screen/screen.h"
#include "platform/sound/beep.h"
#include "platform/system/clock.h"

using namespace basictest;

namespace {

int beeps = 0;
double now = 100.0;

// The cell that shows a text, or nullptr.
QAbstractButton* CellShowing(QWidget& grid, const QString& text) {
    for (int id = 101; id <= 200; ++id) {
        auto* cell = Control<QAbstractButton>(&grid, id);
        if (cell && cell->text() == text) return cell;
    }
    return nullptr;
}

int VisibleCells(QWidget& grid) {
    int count = 0;
    for (int id = 101; id <= 200; ++id) {
        auto* cell = Control<QAbstractButton>(&grid, id);
        if (cell && cell->isVisible()) ++count;
    }
    return count;
}

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

class BasicTestRunTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        LinePen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        SetBeepObserver([](unsigned) { ++beeps; });
        SetMonotonicSource([] { return now; });
        SetTimeOfDaySource([] { return TimeOfDay{9, 41, 27, 63}; });
    }
    void cleanupTestCase() {
        SetBeepObserver({});
        SetMonotonicSource({});
        SetTimeOfDaySource({});
        DeleteObject(LinePen);
        LinePen = nullptr;
    }

    // The metronome (timer 2) runs in every test, with the period from its entry in beats per
    // minute; the line (timer 1, every 10 ms) runs unless "Ninguna". There is no reshuffle, no
    // time limit and no preliminary task; everything stops when the grid ends.
    void timers_data() {
        QTest::addColumn<int>("distractor");
        QTest::addColumn<QString>("metronome");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("line");
        QTest::newRow("Horizontal, 0") << 203 << "0" << 65535 << true;
        QTest::newRow("Vertical, 60") << 202 << "60" << 1000 << true;
        QTest::newRow("Aleatoria, 1") << 204 << "1" << 60000 << true;
        QTest::newRow("Ninguna, 120") << 205 << "120" << 500 << false;
        QTest::newRow("Ninguna, empty") << 205 << "" << 65535 << false;
        QTest::newRow("Horizontal, 999") << 203 << "999" << 60 << true;
    }
    void timers() {
        QFETCH(int, distractor);
        QFETCH(QString, metronome);
        QFETCH(int, period);
        QFETCH(bool, line);
        bool checked = false;
        const int rc = RunBasic([&](TVadovApp&, TMainWindow& window, QWidget& main) {
            QVERIFY(Click(&main, distractor));
            Control<QLineEdit>(&main, 207)->setText(metronome);
            const bool ran = RunTestWith(main, [&](QWidget& grid) {
                QCOMPARE(VisibleCells(grid), 100);  // the test's own grid, no practice first
                QCOMPARE(window.HasTimer(2), true);
                QCOMPARE(window.TimerPeriod(2), period);
                QCOMPARE(window.HasTimer(1), line);
                if (line) QCOMPARE(window.TimerPeriod(1), 10);
                for (int other : {3, 4, 5}) QVERIFY(!window.HasTimer(other));
                QVERIFY(ScreenSurfaceShown());
                if (line) {
                    QTRY_VERIFY(ScreenLineCount() == 1);
                } else {
                    QTest::qWait(50);
                    QCOMPARE(ScreenLineCount(), 0);
                }
                checked = true;
            });
            QVERIFY(ran);
            QCOMPARE(FindWindow(QStringLiteral("VADOV")), nullptr);
            QVERIFY(!window.HasTimer(1));
            QVERIFY(!window.HasTimer(2));
            QTRY_VERIFY(!ScreenSurfaceShown());
        });
        QCOMPARE(rc, 0);
        QVERIFY(checked);
    }

    // Three tests in a row: "Aleatoria" starts with a horizontal line at the top edge moving
    // 5 pixels a step, and goes on at 10 after a switch; the next test starts at 5 again with a
    // horizontal line; a test with "Vertical" after them has a line that only bounces.
    void lineAcrossTests() {
        bool switched = false, restarted = false, bounced = false;
        const int rc = RunBasic([&](TVadovApp&, TMainWindow& window, QWidget& main) {
            const TSize screen = GetScreenSize();
            const auto startsAtTop = [&] {
                QTRY_VERIFY(TestRun.LinePos > 0);
                QCOMPARE(int(TestRun.LineOrientation), 1);
                QCOMPARE(TestRun.LineStep, 5);
                QCOMPARE(TestRun.LinePos % 5, 0);
                QVERIFY(TestRun.LinePos <= screen.cy);
            };
            QVERIFY(Click(&main, 204));
            QVERIFY(RunTestWith(main, [&](QWidget&) {
                startsAtTop();
                // Step by hand from here until the line switches at an edge.
                window.KillTimer(1);
                for (int i = 0; i < 20000 && TestRun.LineOrientation == 1; ++i) {
                    BasicStepLineOnScreen();
                    QVERIFY(std::abs(TestRun.LineStep) == 5 || TestRun.LineOrientation == 0);
                }
                QCOMPARE(int(TestRun.LineOrientation), 0);
                QCOMPARE(TestRun.LineStep, 10);
                for (int i = 0; i < 2 * screen.cx / 10 + 4; ++i) {
                    BasicStepLineOnScreen();
                    QCOMPARE(std::abs(TestRun.LineStep), 10);
                }
                switched = true;
            }));
            QVERIFY(RunTestWith(main, [&](QWidget&) {
                startsAtTop();
                restarted = true;
            }));

            QVERIFY(Click(&main, 202));
            QVERIFY(RunTestWith(main, [&](QWidget&) {
                QTRY_VERIFY(TestRun.LinePos > 0);
                QCOMPARE(int(TestRun.LineOrientation), 0);
                QCOMPARE(TestRun.LineStep, 5);
                window.KillTimer(1);
                bool right = false, left = false;
                for (int i = 0; i < 3 * screen.cx / 5; ++i) {
                    BasicStepLineOnScreen();
                    QCOMPARE(int(TestRun.LineOrientation), 0);
                    QCOMPARE(std::abs(TestRun.LineStep), 5);
                    QVERIFY(TestRun.LinePos >= -5 && TestRun.LinePos <= screen.cx + 5);
                    right = right || TestRun.LinePos > screen.cx;
                    left = left || TestRun.LinePos < 0;
                }
                QVERIFY(right && left);
                bounced = true;
            }));
        });
        QCOMPARE(rc, 0);
        QVERIFY(switched);
        QVERIFY(restarted);
        QVERIFY(bounced);
    }

    // Hits are silent, misses beep; a hit is timed from the previous one (the grid's opening for
    // the first) and blanked when "Tachar números" is checked.
    void hitsAndMisses_data() {
        QTest::addColumn<int>("numberSet");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("crossOut");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("all ascending, blanked") << 105 << 108 << true << 0 << 1;
        QTest::newRow("even descending, shown") << 106 << 109 << false << 98 << 96;
        QTest::newRow("odd ascending, blanked") << 107 << 108 << true << 1 << 3;
    }
    void hitsAndMisses() {
        QFETCH(int, numberSet);
        QFETCH(int, direction);
        QFETCH(bool, crossOut);
        QFETCH(int, first);
        QFETCH(int, second);
        bool pressed = false;
        const int rc = RunBasic([&](TVadovApp&, TMainWindow&, QWidget& main) {
            QVERIFY(Click(&main, numberSet));
            QVERIFY(Click(&main, direction));
            if (!crossOut) QVERIFY(Click(&main, 206));
            QVERIFY(Click(&main, 205));  // "Ninguna": nothing on the screen but the grid
            now = 100.0;
            QVERIFY(RunTestWith(main, [&](QWidget& grid) {
                const int before = beeps;
                QAbstractButton* miss = CellShowing(grid, QStringLiteral("50"));
                QAbstractButton* a = CellShowing(grid, TwoDigits(first));
                QAbstractButton* b = CellShowing(grid, TwoDigits(second));
                QVERIFY(miss && a && b);

                now = 100.5;
                QTest::mousePress(miss, Qt::LeftButton);
                QTest::mouseRelease(miss, Qt::LeftButton);
                QCOMPARE(beeps, before + 1);
                QCOMPARE(int(TestRun.NextNumber), first);

                now = 101.25;
                QTest::mousePress(a, Qt::LeftButton);
                QTest::mouseRelease(a, Qt::LeftButton);
                QCOMPARE(beeps, before + 1);
                QCOMPARE(TestRun.HitTimes[first], 1.25);
                QCOMPARE(a->text(), crossOut ? QStringLiteral("  ") : TwoDigits(first));

                now = 104.0;
                QTest::mousePress(b, Qt::LeftButton);
                QTest::mouseRelease(b, Qt::LeftButton);
                QCOMPARE(beeps, before + 1);
                QCOMPARE(TestRun.HitTimes[second], 2.75);

                // A number already hit is a miss now.
                now = 105.0;
                QTest::mousePress(a, Qt::LeftButton);
                QTest::mouseRelease(a, Qt::LeftButton);
                QCOMPARE(beeps, before + 2);
                QCOMPARE(int(TestRun.NextNumber), second + (second - first));
                pressed = true;
            }));
            for (int n = 0; n < 100; ++n) {
                const double expected = n == first ? 1.25 : n == second ? 2.75 : 0.0;
                QCOMPARE(TestRun.HitTimes[n], expected);
            }
        });
        QCOMPARE(rc, 0);
        QVERIFY(pressed);
    }
};

QTEST_MAIN(BasicTestRunTest)
#include "tst_basic_test_run.moc"
