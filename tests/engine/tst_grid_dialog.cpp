// The grid dialog on its real widgets: the fill, the subject's presses and keys, the reshuffle.
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <set>

#include "engine/grid_numbers.h"
#include "engine/pacing_timers.h"
#include "engine/random.h"
#include "engine/test_events.h"
#include "engine/test_run.h"
#include "engine_fixture.h"
#include "platform/dialogs/application.h"
#include "platform/system/input_time.h"

namespace {

class EngineApp : public TApplication {
  public:
    EngineApp() : TApplication("Vadov") {}
    void InitMainWindow() override {}
};

std::string twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')).toStdString();
}

// Runs a grid modally and calls `script` inside its loop once the grid is shown and active. The
// grid is ended with 0 afterwards unless the script ended it. Returns ExecDialog's result.
// Puts number (i - 1) * 7 mod 100 on cell i: a fixed arrangement for scripted presses.
void FixedArrangement(TGridDialog& grid) {
    for (int i = 1; i <= 100; ++i)
        grid.Cells[i]->Number = static_cast<std::int16_t>((i - 1) * 7 % 100);
    Relabel(grid);
}

std::vector<int> cellNumbers(TGridDialog& grid) {
    std::vector<int> numbers;
    for (int i = 1; i <= 100; ++i) numbers.push_back(grid.Cells[i]->Number);
    return numbers;
}

}  // namespace

Q_DECLARE_METATYPE(TimeOfDay)

class GridDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void fillGrid_data();
    void fillGrid();
    void opensWithNoCellFocused();
    void scriptedRun_data();
    void scriptedRun();
    void reshuffle_data();
    void reshuffle();
    void pressesThatDoNotCount_data();
    void pressesThatDoNotCount();
    void reactivationDoesNotCount();
    void inputQueuedBehindTheEndIsDropped();
    void queuedPressesKeepTheirOwnTimes();

  private:
    EngineApp app_;
    EngineClock clock_;
};

void GridDialogTest::init() {
    clock_ = EngineClock{};
    clock_.Install();
    SetTestRunDefaults();
}

void GridDialogTest::cleanup() { EngineClock::Uninstall(); }

void GridDialogTest::fillGrid_data() {
    QTest::addColumn<TimeOfDay>("time");
    QTest::newRow("midnight") << TimeOfDay{0, 0, 0, 0};
    QTest::newRow("10:20:30.40") << TimeOfDay{10, 20, 30, 40};
    QTest::newRow("23:59:59.99") << TimeOfDay{23, 59, 59, 99};
}

void GridDialogTest::fillGrid() {
    QFETCH(TimeOfDay, time);
    clock_.timeOfDay = time;
    clock_.now = 4321.25;
    std::vector<int> first;
    for (int round = 0; round < 2; ++round) {
        TGridDialog grid(nullptr);
        QVERIFY(grid.Create());
        QCOMPARE(TestRun.LastHitTime, 4321.25);
        std::set<std::string> texts;
        for (int i = 1; i <= 100; ++i) {
            const std::string text = grid.Item(100 + i).GetText();
            QCOMPARE(text, twoDigits(grid.Cells[i]->Number));
            QCOMPARE(CellWidget(grid, 100 + i)->text().toStdString(), text);
            QVERIFY(!grid.Cells[i]->Crossed);
            texts.insert(text);
        }
        QCOMPARE(texts.size(), size_t{100});
        // The arrangement comes from the generator seeded with the time of day.
        TRandomGenerator seeded;
        seeded.SeedFrom(time);
        CellNumbers expected{};
        FillNumbers(seeded, expected);
        QCOMPARE(cellNumbers(grid), std::vector<int>(expected.begin(), expected.end()));
        if (round == 0)
            first = cellNumbers(grid);
        else
            QCOMPARE(cellNumbers(grid), first);
    }
    // A hundredth later the grid comes out otherwise.
    clock_.timeOfDay.hundredths = (time.hundredths + 1) % 100;
    TGridDialog later(nullptr);
    QVERIFY(later.Create());
    QVERIFY(cellNumbers(later) != first);
}

void GridDialogTest::opensWithNoCellFocused() {
    // Make the first tab stop, cell 101, carry the required number.
    TRandomGenerator seeded;
    seeded.SeedFrom(clock_.timeOfDay);
    CellNumbers numbers{};
    FillNumbers(seeded, numbers);
    const int first = numbers[0];
    TestRun.NextNumber = static_cast<std::int16_t>(first);
    clock_.now = 50.0;

    RunGrid(new TGridDialog(nullptr), [&](TGridDialog& grid) {
        QCOMPARE(int(grid.Cells[1]->Number), first);
        // The dialog holds the focus; no cell has counted.
        QCOMPARE(grid.FocusedId(), int(ID_NONE));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid.Window()));
        QCOMPARE(clock_.beeps, 0);
        QCOMPARE(int(TestRun.NextNumber), first);
        QCOMPARE(TestRun.HitTimes[first], 0.0);

        // The subject's first Tab lands on 101 and counts.
        clock_.now = 50.75;
        QTest::keyClick(KeyTarget(grid), Qt::Key_Tab);
        QCOMPARE(grid.FocusedId(), 101);
        QCOMPARE(TestRun.HitTimes[first], 0.75);
        QCOMPARE(int(TestRun.NextNumber), first + 1);
        QCOMPARE(clock_.beeps, 1);
    });
}

void GridDialogTest::scriptedRun_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("crossOut");
    QTest::newRow("all ascending") << 0 << 1 << false;
    QTest::newRow("all ascending, crossed out") << 0 << 1 << true;
    QTest::newRow("even descending, crossed out") << 98 << -2 << true;
    QTest::newRow("odd ascending") << 1 << 2 << false;
}

void GridDialogTest::scriptedRun() {
    QFETCH(int, start);
    QFETCH(int, step);
    QFETCH(bool, crossOut);
    TestRun.NextNumber = static_cast<std::int16_t>(start);
    TestRun.Step = static_cast<std::int16_t>(step);
    TestRun.CrossOut = crossOut;
    const int r0 = start, r1 = start + step, r2 = start + 2 * step;
    const int miss = 50;
    clock_.now = 1000.0;
    // Every press is kept, timed from StartTime in microseconds on the clock of the hits.
    TestEvents events;
    TestRun.Events = &events;
    auto detach = qScopeGuard([] { TestRun.Events = nullptr; });
    TestRun.StartTime = 999.75;
    struct Expected {
        std::int64_t micros;
        EventKind kind;
        int number;
        int required;
        bool hit;
    };
    std::vector<Expected> expected{{250000, EventKind::GridShown, -1, -1, false}};

    const int result = RunGrid(new TGridDialog(nullptr), [&](TGridDialog& grid) {
        FixedArrangement(grid);
        auto press = [&](int id, double at) {
            clock_.now = at;
            QTest::mousePress(CellWidget(grid, id), Qt::LeftButton);
        };
        auto release = [&](int id, double at) {
            clock_.now = at;
            QTest::mouseRelease(CellWidget(grid, id), Qt::LeftButton);
        };
        auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods, double at) {
            clock_.now = at;
            QTest::keyClick(KeyTarget(grid), k, mods);
        };
        const int c0 = CellOf(grid, r0), c1 = CellOf(grid, r1), c2 = CellOf(grid, r2);
        const int beforeC1 = c1 == 101 ? 200 : c1 - 1;
        QVERIFY(beforeC1 != c0 && CellOf(grid, miss) != beforeC1);
        const int b = grid.Cells[beforeC1 - 100]->Number;
        const EventKind P = EventKind::Press;
        expected.insert(expected.end(), {{1750000, P, miss, r0, false},
                                         {2500000, P, r0, r0, true},
                                         {3750000, P, b, r1, false},
                                         {5250000, P, r1, r1, true},
                                         {5750000, P, b, r2, false},
                                         {6750000, P, r2, r2, true},
                                         {7250000, P, r0, r2 + step, false}});

        // A miss only beeps.
        press(CellOf(grid, miss), 1001.5);
        release(CellOf(grid, miss), 1001.6);
        QCOMPARE(clock_.beeps, 1);
        QCOMPARE(int(TestRun.NextNumber), r0);

        // A hit is timed from the grid's setup when the button goes down, not when it comes up.
        press(c0, 1002.25);
        QCOMPARE(TestRun.HitTimes[r0], 2.25);
        QCOMPARE(int(TestRun.NextNumber), r1);
        QCOMPARE(clock_.beeps, 2);
        QVERIFY(grid.Cells[c0 - 100]->Crossed);
        QCOMPARE(grid.Item(c0).GetText(), crossOut ? std::string("  ") : twoDigits(r0));
        release(c0, 1002.9);
        QCOMPARE(TestRun.HitTimes[r0], 2.25);

        // Pressing the cell that holds the focus gives no new focus and does not count.
        press(c0, 1003.0);
        release(c0, 1003.1);
        QCOMPARE(clock_.beeps, 2);
        QCOMPARE(int(TestRun.NextNumber), r1);

        // Tab onto the required cell is a hit; Shift+Tab back onto a miss beeps.
        press(beforeC1, 1003.5);
        release(beforeC1, 1003.6);
        QCOMPARE(clock_.beeps, 3);
        key(Qt::Key_Tab, Qt::NoModifier, 1005.0);
        QCOMPARE(grid.FocusedId(), c1);
        QCOMPARE(TestRun.HitTimes[r1], 2.75);
        QCOMPARE(int(TestRun.NextNumber), r2);
        QCOMPARE(clock_.beeps, 4);
        key(Qt::Key_Tab, Qt::ShiftModifier, 1005.5);
        QCOMPARE(grid.FocusedId(), beforeC1);
        QCOMPARE(clock_.beeps, 5);

        press(c2, 1006.5);
        release(c2, 1006.6);
        QCOMPARE(TestRun.HitTimes[r2], 1.5);
        QCOMPARE(int(TestRun.NextNumber), r2 + step);
        QCOMPARE(clock_.beeps, 6);

        // A number already hit is a miss now.
        press(c0, 1007.0);
        release(c0, 1007.1);
        QCOMPARE(clock_.beeps, 7);
        QCOMPARE(TestRun.HitTimes[r0], 2.25);

        for (int n = 0; n < 100; ++n) {
            if (n != r0 && n != r1 && n != r2) QCOMPARE(TestRun.HitTimes[n], 0.0);
        }
        // The grid's Close from the keyboard ends it; the cells' clicks did not.
        key(Qt::Key_F4, Qt::AltModifier, 1008.0);
    });
    QCOMPARE(result, int(IDCANCEL));
    QCOMPARE(TestRun.HitTimes[r1], 2.75);
    QCOMPARE(events.Events().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TestEvent& got = events.Events()[i];
        QCOMPARE(got.Micros, expected[i].micros);
        QCOMPARE(got.Kind, expected[i].kind);
        QCOMPARE(int(got.Number), expected[i].number);
        QCOMPARE(int(got.Required), expected[i].required);
        QCOMPARE(got.Hit, expected[i].hit);
        QCOMPARE(got.Phase, EventPhase::Test);
    }
}

void GridDialogTest::reshuffle_data() {
    QTest::addColumn<bool>("crossOut");
    QTest::newRow("hit numbers shown") << false;
    QTest::newRow("hit numbers blanked") << true;
}

void GridDialogTest::reshuffle() {
    QFETCH(bool, crossOut);
    TestRun.CrossOut = crossOut;
    TGridDialog grid(nullptr);
    QVERIFY(grid.Create());
    // Numbers 0 to 9 have been hit.
    for (int i = 1; i <= 100; ++i) grid.Cells[i]->Crossed = grid.Cells[i]->Number < 10;
    TestRun.NextNumber = 10;
    TestRun.LastHitTime = 77.5;
    RandomGenerator.Seed(2024);

    for (int round = 0; round < 5; ++round) {
        const std::vector<int> before = cellNumbers(grid);
        Reshuffle(grid);
        std::set<int> numbers;
        std::set<std::string> texts;
        for (int i = 1; i <= 100; ++i) {
            const TCellButton& cell = *grid.Cells[i];
            QVERIFY(cell.Number != before[i - 1]);
            numbers.insert(cell.Number);
            QCOMPARE(cell.Crossed, cell.Number < 10);
            const std::string text = grid.Item(100 + i).GetText();
            QCOMPARE(text, crossOut && cell.Crossed ? std::string("  ") : twoDigits(cell.Number));
            if (text != "  ") texts.insert(text);
        }
        QCOMPARE(numbers.size(), size_t{100});
        QCOMPARE(texts.size(), size_t{crossOut ? 90u : 100u});
        QCOMPARE(int(TestRun.NextNumber), 10);
        QCOMPARE(TestRun.LastHitTime, 77.5);
    }
}

// What does not give a cell the focus counts for nothing: a press of the right or middle button,
// a click between the cells, a second press on the cell that holds the focus. The number sought
// stands on the cell that is pressed; a left press on another cell and back shows it counts then.
void GridDialogTest::pressesThatDoNotCount_data() {
    QTest::addColumn<QString>("press");
    QTest::newRow("right button") << "right";
    QTest::newRow("middle button") << "middle";
    QTest::newRow("between the cells, then the focused cell") << "gap";
}

void GridDialogTest::pressesThatDoNotCount() {
    QFETCH(QString, press);
    TestRun.NextNumber = 42;
    RunGrid(new TGridDialog(nullptr), [&](TGridDialog& grid) {
        FixedArrangement(grid);
        // Focus on a miss first: the cell left of the one that carries 42.
        const int target = CellOf(grid, 42);
        const int focused = target == 101 ? 102 : target - 1;
        QTest::mouseClick(CellWidget(grid, focused), Qt::LeftButton);
        QCOMPARE(grid.FocusedId(), focused);
        QCOMPARE(clock_.beeps, 1);
        int pressed = target;
        if (press == "gap") {
            // The number sought comes onto the focused cell, as a reshuffle may bring it.
            std::swap(grid.Cells[focused - 100]->Number, grid.Cells[target - 100]->Number);
            Relabel(grid);
            pressed = focused;
            const QRect a = CellWidget(grid, 101)->geometry();
            const QRect b = CellWidget(grid, 102)->geometry();
            QVERIFY(b.left() - a.right() > 2);
            QTest::mouseClick(grid.Window(), Qt::LeftButton, {},
                              QPoint((a.right() + b.left()) / 2, a.center().y()));
            QCOMPARE(grid.FocusedId(), focused);
            QTest::mouseClick(CellWidget(grid, focused), Qt::LeftButton);
        } else {
            const Qt::MouseButton button = press == "right" ? Qt::RightButton : Qt::MiddleButton;
            QTest::mouseClick(CellWidget(grid, target), button);
            QTest::mouseDClick(CellWidget(grid, target), button);
        }
        QCOMPARE(grid.FocusedId(), focused);
        QCOMPARE(clock_.beeps, 1);
        QCOMPARE(int(TestRun.NextNumber), 42);
        QCOMPARE(TestRun.HitTimes[42], 0.0);

        // A left press on another cell and then on the number sought counts.
        const int other = pressed == 200 ? 199 : pressed + 1;
        QTest::mouseClick(CellWidget(grid, other), Qt::LeftButton);
        QCOMPARE(clock_.beeps, 2);
        clock_.now = 1004.5;
        QTest::mousePress(CellWidget(grid, pressed), Qt::LeftButton);
        QCOMPARE(grid.FocusedId(), pressed);
        QCOMPARE(int(TestRun.NextNumber), 43);
        QCOMPARE(TestRun.HitTimes[42], 4.5);
        QTest::mouseRelease(CellWidget(grid, pressed), Qt::LeftButton);
    });
}

// The grid that becomes active again gives the focus back to its focused cell; that is no press
// of the subject, even when the cell now carries the number sought.
void GridDialogTest::reactivationDoesNotCount() {
    TestRun.NextNumber = 30;
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.resize(100, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    RunGrid(new TGridDialog(nullptr), [&](TGridDialog& grid) {
        FixedArrangement(grid);
        const int target = CellOf(grid, 30);
        const int focused = target == 200 ? 199 : target + 1;
        QTest::mouseClick(CellWidget(grid, focused), Qt::LeftButton);
        QCOMPARE(clock_.beeps, 1);
        std::swap(grid.Cells[focused - 100]->Number, grid.Cells[target - 100]->Number);
        Relabel(grid);

        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!CellWidget(grid, focused)->hasFocus());
        grid.Window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(grid.Window()));
        QTRY_VERIFY(CellWidget(grid, focused)->hasFocus());
        QCOMPARE(clock_.beeps, 1);
        QCOMPARE(int(TestRun.NextNumber), 30);
        QCOMPARE(TestRun.HitTimes[30], 0.0);
    });
}

// Input that the message loop has still queued when the grid ends reaches neither the grid nor
// its cells: a press on the cell with the number sought and a Tab onto it count for nothing.
void GridDialogTest::inputQueuedBehindTheEndIsDropped() {
    TestRun.NextNumber = 10;
    int delivered = 0;
    auto* grid = new TGridDialog(nullptr);
    QTimer::singleShot(0, [&] {
        auto failed = qScopeGuard([grid] { grid->EndDialog(0); });
        QVERIFY(QTest::qWaitForWindowActive(grid->Window()));
        FixedArrangement(*grid);
        const int target = CellOf(*grid, 10);
        const int before = target == 101 ? 200 : target - 1;
        QTest::mouseClick(CellWidget(*grid, before), Qt::LeftButton);
        QCOMPARE(clock_.beeps, 1);
        QWidget* cell = CellWidget(*grid, target);
        QWidget* focus = CellWidget(*grid, before);
        struct Counter : QObject {
            int* count;
            explicit Counter(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)
                    ++*count;
                return false;
            }
        };
        auto* counter = new Counter(&delivered);
        counter->setParent(grid->Window());
        // Installed last, so it sees the events before the dialog does.
        cell->installEventFilter(counter);
        focus->installEventFilter(counter);
        // The time limit ends the grid; the subject's press and Tab follow in the same batch.
        QMetaObject::invokeMethod(
            grid->Window(), [grid] { grid->EndDialog(0); }, Qt::QueuedConnection);
        const QPoint at = cell->rect().center();
        QCoreApplication::postEvent(
            cell, new QMouseEvent(QEvent::MouseButtonPress, at, cell->mapToGlobal(at),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(focus,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
        clock_.now = 1003.0;
        failed.dismiss();
    });
    ExecDialog(grid);
    QCOMPARE(delivered, 2);
    QCOMPARE(clock_.beeps, 1);
    QCOMPARE(int(TestRun.NextNumber), 10);
    QCOMPARE(TestRun.HitTimes[10], 0.0);
}

QTEST_MAIN(GridDialogTest)
#include "tst_grid_dialog.moc"

// Presses queued behind a busy moment keep the times the subject made them at, read from their
// events' stamps, not the moment the program came to them (which would put the second within
// microseconds of the first, a hit of 0,00).
void GridDialogTest::queuedPressesKeepTheirOwnTimes() {
    if (!InputStampsArePrecise())
        QSKIP(
            "los mensajes de Windows llevan la hora en pasos de unos 16 ms: una pulsación "
            "cuenta desde que se empieza a atender");
    // The stamps are mapped onto the system's clock, not a test's.
    SetMonotonicSource({});
    TestRun.NextNumber = 0;
    RunGrid(new TGridDialog(nullptr), [&](TGridDialog& grid) {
        FixedArrangement(grid);
        const quint64 base = 7000000;
        auto post = [&](int number, quint64 stamp) {
            QWidget* cell = CellWidget(grid, CellOf(grid, number));
            const QPoint at = cell->rect().center();
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                auto* event = new QMouseEvent(
                    type, at, cell->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
                event->setTimestamp(stamp);
                QCoreApplication::postEvent(cell, event);
            }
        };
        // Handled at once: what the stamps' clock is placed from.
        post(0, base);
        QCoreApplication::processEvents();
        QCOMPARE(int(TestRun.NextNumber), 1);
        // The program is busy for 300 ms; meanwhile the subject presses 1 at 100 ms and 2 at
        // 150 ms.
        QThread::msleep(300);
        post(1, base + 100);
        post(2, base + 150);
        QCoreApplication::processEvents();
        QCOMPARE(int(TestRun.NextNumber), 3);
        QVERIFY2(qAbs(TestRun.HitTimes[1] - 0.10) < 1e-6,
                 qPrintable(QString::number(TestRun.HitTimes[1])));
        QVERIFY2(qAbs(TestRun.HitTimes[2] - 0.05) < 1e-6,
                 qPrintable(QString::number(TestRun.HitTimes[2])));
    });
}
