// "Hacer Test" on the real main window of the full edition: the settings, the preliminary task,
// the pacing timers, the grid, the correction and the screen, with the grids answered from
// inside their loops.
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>

#include "app/main_window.h"
#include "app/vadov_app.h"
#include "editions/full_edition.h"
#include "engine/pacing_timers.h"
#include "engine/test_events.h"
#include "engine/test_run.h"
#include "engine_fixture.h"
#include "platform/base/dc.h"
#include "platform/screen/display_dc.h"
#include "platform/screen/screen.h"

namespace {

// Control identifiers of the main window, passed to its Command and Item. The widget of a control
// is also found by number: "id130" is the button that starts a test.
constexpr int kRunTest = 130;
constexpr int kIncreasing = 108, kDecreasing = 109;
constexpr int kVertical = 203, kHorizontal = 204, kNoLine = 205, kRandomLine = 206;
constexpr int kReshuffle = 208, kMetronome = 210, kTimeLimit = 212;
constexpr int kCrossOut = 201, kPractice = 213;

// One configuration of the main window. The defaults give an ascending run over all numbers with
// no line, pacing, limit, preliminary task or crossing out, so a test sets just the fields it is
// about.
struct Settings {
    int numberSet = 105;
    bool descending = false;
    int line = kNoLine;
    // The three texts are borrowed pointers. A test that fills them from a QByteArray has to keep
    // that array alive until apply() has run.
    const char* reshuffle = "0";
    const char* metronome = "0";
    const char* timeLimit = "0";
    bool practice = false;
    bool crossOut = false;
};

// Called again and again inside a grid's loop until the grid has ended; `call` counts the calls
// for this grid. The answer ends the grid itself, or leaves it running.
using Answer = std::function<void(TGridDialog& grid, bool practice, int call)>;

// What runTest saw: how often the answer was called in each phase, and whether the safety timer
// had to step in. A grid ended within its first call leaves a count of 1.
struct RunLog {
    int practiceCalls = 0;
    int testCalls = 0;
    bool timedOut = false;
};

enum class Ending { AltF4, Close, EndDialog };

// Ends the grid by one of three routes: the key press, the closing of its widget, or a direct call
// of EndDialog. numberSets spreads them over its rows, so that the same results are expected from
// each route.
void EndGrid(TGridDialog& grid, Ending how) {
    switch (how) {
        case Ending::AltF4:
            QTest::keyClick(KeyTarget(grid), Qt::Key_F4, Qt::AltModifier);
            break;
        case Ending::Close:
            grid.Window()->close();
            break;
        case Ending::EndDialog:
            grid.EndDialog(0);
            break;
    }
}

// A timer that is not running is entered with period 0, so the map holds the same four keys
// whatever is on and can be compared whole with an expected map.
std::map<int, int> timerPeriods(TDialog& window) {
    std::map<int, int> periods;
    for (int id : {SHUFFLE_TIMER, LIMIT_TIMER, METRONOME_TIMER, LINE_TIMER}) {
        periods[id] = window.HasTimer(id) ? window.TimerPeriod(id) : 0;
    }
    return periods;
}

bool AnyTimer(TDialog& window) {
    for (int id : {SHUFFLE_TIMER, LIMIT_TIMER, METRONOME_TIMER, LINE_TIMER}) {
        if (window.HasTimer(id)) return true;
    }
    return false;
}

// An event as one line of text, to compare whole sequences.
QString describe(const TestEvent& e) {
    // Indexed by the numeric value of e.Kind, as causes is by e.Cause: both tables must keep the
    // order of their enums, and a new enumerator needs its text here.
    static const char* const kinds[] = {"inicio",       "pulsacion", "completo",
                                        "reordenacion", "metronomo", "fin"};
    static const char* const causes[] = {"", "limite_tiempo", "examinador", "tarea_completada"};
    QString text = QStringLiteral("%1 %2 %3")
                       .arg(e.Phase == EventPhase::Practice ? "practica" : "test")
                       .arg(kinds[int(e.Kind)])
                       .arg(e.Micros);
    // Only presses carry the number pressed, the number required and the verdict. Pressing 1 while
    // 0 is required, half a second into the task, gives "practica pulsacion 500000 1/0 no".
    if (e.Kind == EventKind::Press) {
        text += QStringLiteral(" %1/%2 %3").arg(e.Number).arg(e.Required).arg(e.Hit ? "si" : "no");
    }
    if (e.Kind == EventKind::End) text += QStringLiteral(" %1").arg(causes[int(e.Cause)]);
    return text;
}

QStringList describeAll() {
    QStringList lines;
    for (const TestEvent& e : TestRun.Events->Events()) lines << describe(e);
    return lines;
}

}  // namespace

// Needed for Ending to be a column type in numberSets_data and to be fetched again in numberSets.
Q_DECLARE_METATYPE(Ending)

class TestSequenceTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void numberSets_data();
    void numberSets();
    void timers_data();
    void timers();
    void timersAct();
    void screen_data();
    void screen();
    void timeLimit_data();
    void timeLimit();
    void limitTimerEndsTest();
    void mainWindowTakesNoInput_data();
    void mainWindowTakesNoInput();
    void practice_data();
    void practice();

  private:
    void apply(const Settings& settings);
    RunLog runTest(const Answer& answer);
    // Presses the cell carrying the required number at the given clock reading.
    void pressRequired(TGridDialog& grid, double at);

    // Built in initTestCase and shared by all the tests, so state left in the main window or in
    // TestRun passes from one test to the next unless it is set anew.
    std::unique_ptr<TVadovApp> app_;
    // Taken from app_->MainWindow() and never deleted here.
    TMainWindow* window_ = nullptr;
    // The tests set `now` by hand to decide what time the engine reads, and `beeps` counts the
    // beeps heard.
    EngineClock clock_;
};

void TestSequenceTest::initTestCase() {
    app_ = std::make_unique<TVadovApp>(FullEdition);
    app_->InitMainWindow();
    window_ = static_cast<TMainWindow*>(app_->MainWindow());
    QVERIFY(window_);
    // The about box comes up during the main window's set-up; answer it.
    QTimer about;
    // Create() does not return while the about box waits for its answer, so the click has to come
    // from a timer that was started beforehand and fires inside the box's own loop.
    QObject::connect(&about, &QTimer::timeout, [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == "ABOUT" && top->isVisible()) {
                if (auto* ok = top->findChild<QAbstractButton*>("id1")) ok->click();
            }
        }
    });
    about.start(5);
    QVERIFY(window_->Create());
    about.stop();
    window_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(window_->Window()));
}

void TestSequenceTest::cleanupTestCase() { app_.reset(); }

// A fresh clock before each test and each data row: neither the time nor the beep count of the
// previous one is carried over, and a clock source that a test replaced is installed again.
void TestSequenceTest::init() {
    clock_ = EngineClock{};
    clock_.Install();
}

// Qt Test runs this after a failed test too. timersAct has already uninstalled the clock by then,
// so a second call must do no harm.
void TestSequenceTest::cleanup() { EngineClock::Uninstall(); }

// Works through the controls, as a user would, instead of writing engine state. Every setting is
// written, including those at their defaults, because the window still shows what the previous
// test chose.
void TestSequenceTest::apply(const Settings& s) {
    window_->Command(s.numberSet, BN_CLICKED);
    window_->Command(s.descending ? kDecreasing : kIncreasing, BN_CLICKED);
    window_->Command(s.line, BN_CLICKED);
    window_->Item(kReshuffle).SetText(s.reshuffle);
    window_->Item(kMetronome).SetText(s.metronome);
    window_->Item(kTimeLimit).SetText(s.timeLimit);
    window_->Item(kPractice).SetCheck(s.practice ? BF_CHECKED : BF_UNCHECKED);
    window_->Item(kCrossOut).SetCheck(s.crossOut ? BF_CHECKED : BF_UNCHECKED);
}

// Runs one whole test from inside. The command at the end returns only when the test is over, so
// the answers are given by a timer that fires in the grids' loops while this function is still
// waiting.
RunLog TestSequenceTest::runTest(const Answer& answer) {
    RunLog log;
    // An answer may run the event loop itself, as QTRY_VERIFY and qWait do, and the poll timer
    // then fires again. This flag keeps the answer from being entered a second time.
    bool busy = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TGridDialog* grid = TestRun.ActiveGrid;
        // Also covers the moments with no grid to answer: before the first one appears and between
        // the preliminary task and the test proper.
        if (busy || grid == nullptr || !grid->IsVisible()) return;
        // The subject works on the grid once its window is active.
        if (!grid->Window()->isActiveWindow()) {
            // This round is given up without counting, so call 0 is still the first one on an
            // active grid.
            ActivateAgain(grid->Window());
            return;
        }
        const bool practice = TestRun.PracticeRunning;
        // A reference, so that the increment below lands in the log. Each phase counts for itself,
        // and the answer gets the value before the increment: 0 on its first call.
        int& calls = practice ? log.practiceCalls : log.testCalls;
        busy = true;
        answer(*grid, practice, calls++);
        busy = false;
        // A failed QVERIFY or QCOMPARE merely returns from the answer and would leave the grid
        // running. Ending it here lets the command return and the failure be reported without
        // waiting for the safety timer.
        if (QTest::currentTestFailed()) grid->EndDialog(0);
    });
    // Whatever goes wrong, no grid outlives this.
    QTimer safety;
    // The timer repeats, so if a stuck preliminary task is followed by a stuck test, the second
    // grid is ended 15 seconds after the first.
    QObject::connect(&safety, &QTimer::timeout, [&] {
        log.timedOut = true;
        if (TestRun.ActiveGrid) TestRun.ActiveGrid->EndDialog(0);
    });
    poll.start(1);
    safety.start(15000);
    // Blocks until the last grid has closed. Both timers must be running before this, and the
    // locals they capture stay alive throughout.
    window_->Command(kRunTest, BN_CLICKED);
    return log;
}

void TestSequenceTest::pressRequired(TGridDialog& grid, double at) {
    const int id = CellOf(grid, TestRun.NextNumber);
    // On failure this returns from the helper only; the caller goes on with its next line until
    // runTest notices the failed test.
    QVERIFY2(id != 0, "no cell carries the required number");
    // The clock is set before the click, because the press is timed by the reading taken while the
    // click is handled.
    clock_.now = at;
    QTest::mouseClick(CellWidget(grid, id), Qt::LeftButton);
}

void TestSequenceTest::numberSets_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("end");
    QTest::addColumn<Ending>("ending");
    QTest::newRow("all ascending") << 105 << false << 0 << 1 << 99 << Ending::AltF4;
    QTest::newRow("even ascending") << 106 << false << 0 << 2 << 98 << Ending::Close;
    QTest::newRow("odd ascending") << 107 << false << 1 << 2 << 99 << Ending::EndDialog;
    // Descending rows start at the highest number of the set with a negative step, but EndNumber
    // is still that highest number, the same as in the ascending row of the set.
    QTest::newRow("all descending") << 105 << true << 99 << -1 << 99 << Ending::AltF4;
    QTest::newRow("even descending") << 106 << true << 98 << -2 << 98 << Ending::Close;
    QTest::newRow("odd descending") << 107 << true << 99 << -2 << 99 << Ending::AltF4;
}

void TestSequenceTest::numberSets() {
    QFETCH(int, set);
    QFETCH(bool, descending);
    QFETCH(int, start);
    QFETCH(int, step);
    QFETCH(int, end);
    QFETCH(Ending, ending);
    Settings settings;
    settings.numberSet = set;
    settings.descending = descending;
    apply(settings);
    // Stale values on purpose: the check for zeros in the answer then proves that starting a test
    // clears them.
    TestRun.HitTimes.fill(9.0);  // a previous test's times
    clock_.now = 100.0;

    // The start is read at 100.0 and the hits come at 101.0, 102.5 and 104.5. Each time is counted
    // from the hit before it, which gives 1.0, 1.5 and 2.0.
    const RunLog log = runTest([&](TGridDialog& grid, bool, int) {
        QCOMPARE(int(TestRun.NextNumber), start);
        QCOMPARE(int(TestRun.Step), step);
        QCOMPARE(int(TestRun.EndNumber), end);
        for (double t : TestRun.HitTimes) QCOMPARE(t, 0.0);
        pressRequired(grid, 101.0);
        pressRequired(grid, 102.5);
        pressRequired(grid, 104.5);
        EndGrid(grid, ending);
    });
    QVERIFY(!log.timedOut);
    QCOMPARE(log.practiceCalls, 0);
    // Closing the grid early keeps the times of the numbers hit so far.
    const double expected[3] = {1.0, 1.5, 2.0};
    for (int n = 0; n < 100; ++n) {
        // The position of n in the order of the hits. For odd descending, n = 97 gives (97 - 99) /
        // -2 = 1, the second hit. The remainder test is needed as well: for odd ascending, n = 0
        // gives -1 / 2, which truncates to 0 and would pass for the first hit.
        const int k = (n - start) / step;
        const bool hit = (n - start) % step == 0 && k >= 0 && k < 3;
        QCOMPARE(TestRun.HitTimes[n], hit ? expected[k] : 0.0);
    }
    // NextNumber stays at the number that was due when the grid closed: 96 after 99, 98 and 97.
    QCOMPARE(int(TestRun.NextNumber), start + 3 * step);
    QCOMPARE(int(TestRun.Step), step);
    QCOMPARE(int(TestRun.EndNumber), end);
    QCOMPARE(TestRun.PracticeTime, 0.0);
    QCOMPARE(TestRun.Correction, 0.0);
    QVERIFY(TestRun.ActiveGrid == nullptr);
}

// A period of 0 means that the timer must not run. The reshuffle is entered in seconds and the
// metronome in milliseconds, so "1" becomes 1000 for the one and 1 for the other. The line has a
// fixed period of 15, whichever way it moves.
void TestSequenceTest::timers_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reshuffle");
    QTest::addColumn<QString>("metronome");
    QTest::addColumn<int>("shufflePeriod");
    QTest::addColumn<int>("metronomePeriod");
    QTest::addColumn<int>("linePeriod");
    QTest::newRow("nothing chosen") << kNoLine << "0"
                                    << "0" << 0 << 0 << 0;
    QTest::newRow("all on") << kVertical << "1"
                            << "100" << 1000 << 100 << 15;
    QTest::newRow("horizontal, 1 ms metronome") << kHorizontal << "0"
                                                << "1" << 0 << 1 << 15;
    QTest::newRow("random, 30 s reshuffle") << kRandomLine << "30"
                                            << "0" << 30000 << 0 << 15;
    // Pasted negative values start nothing.
    QTest::newRow("negative values") << kNoLine << "-5"
                                     << "-100" << 0 << 0 << 0;
}

void TestSequenceTest::timers() {
    QFETCH(int, line);
    QFETCH(QString, reshuffle);
    QFETCH(QString, metronome);
    QFETCH(int, shufflePeriod);
    QFETCH(int, metronomePeriod);
    QFETCH(int, linePeriod);
    // These arrays own the characters that the settings point to, so they have to outlive apply().
    const QByteArray r = reshuffle.toUtf8(), m = metronome.toUtf8();
    Settings settings;
    settings.line = line;
    settings.reshuffle = r.constData();
    settings.metronome = m.constData();
    apply(settings);
    QVERIFY(!AnyTimer(*window_));

    std::map<int, int> seen;
    const RunLog log = runTest([&](TGridDialog& grid, bool, int) {
        // Read while the grid is open, since the timers belong to the main window and are gone
        // once the test is over. The checks before and after the run confirm both ends.
        seen = timerPeriods(*window_);
        grid.EndDialog(0);
    });
    QVERIFY(!log.timedOut);
    // The limit timer is expected at 1000 in every row, although the limit is "0" in all of them:
    // it runs whether or not a limit is set.
    const std::map<int, int> expected{{SHUFFLE_TIMER, shufflePeriod},
                                      {LIMIT_TIMER, 1000},
                                      {METRONOME_TIMER, metronomePeriod},
                                      {LINE_TIMER, linePeriod}};
    QCOMPARE(seen, expected);
    QVERIFY(!AnyTimer(*window_));
}

void TestSequenceTest::timersAct() {
    // With the real clock: the reshuffle moves the numbers, the metronome beeps, the line moves.
    EngineClock::Uninstall();
    // With the test clock uninstalled, the beeps have to be counted by an observer set by hand.
    SetBeepObserver([this](unsigned) { ++clock_.beeps; });
    Settings settings;
    settings.line = kVertical;
    settings.reshuffle = "1";
    settings.metronome = "50";
    apply(settings);

    const RunLog log = runTest([&](TGridDialog& grid, bool, int) {
        std::vector<int> before;
        // Cells are numbered from 1 and the vector from 0, so before[i - 1] belongs to Cells[i].
        for (int i = 1; i <= 100; ++i) before.push_back(grid.Cells[i]->Number);
        const int beeps = clock_.beeps;
        const TPoint lineAt = TestRun.LineStart;
        // The QTRY macros run the event loop while they wait, and that is what lets the main
        // window's timers fire during this answer.
        QTRY_VERIFY(clock_.beeps >= beeps + 3);
        QTRY_VERIFY(TestRun.LineStart.x > lineAt.x + 10);
        QTRY_VERIFY_WITH_TIMEOUT(grid.Cells[1]->Number != before[0], 3000);
        // One changed cell shows that the reshuffle has happened; this then demands that no cell
        // kept its number.
        for (int i = 1; i <= 100; ++i) QVERIFY(grid.Cells[i]->Number != before[i - 1]);
        grid.EndDialog(0);
    });
    QVERIFY(!log.timedOut);
    QVERIFY(!AnyTimer(*window_));
}

void TestSequenceTest::screen_data() {
    QTest::addColumn<int>("line");
    QTest::newRow("vertical line") << kVertical;
    QTest::newRow("horizontal line") << kHorizontal;
    QTest::newRow("random line") << kRandomLine;
    QTest::newRow("no line") << kNoLine;
}

void TestSequenceTest::screen() {
    QFETCH(int, line);
    Settings settings;
    settings.line = line;
    apply(settings);
    QVERIFY(!ScreenSurfaceShown());
    // The count before the test, compared again at the end to show that the screen and the line
    // gave back every display context they took.
    const int contexts = LiveDisplayDCs();
    QWidget* main = window_->Window();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    // Every clock reading of the test (the start, the hits) finds the blank already shown whole
    // on the screen in the window system's full-screen state: the time does not start before the
    // subject can see.
    int readings = 0, readingsBeforeShown = 0;
    // Replaces the clock source for this test. It captures locals by reference, so it must not be
    // read after the function has returned.
    SetMonotonicSource([&] {
        ++readings;
        const QWidget* surface = QApplication::activeWindow();
        const bool shown = surface && surface->objectName() == "ScreenSurface" &&
                           surface->windowHandle()->isExposed() && surface->isFullScreen() &&
                           surface->geometry() == main->screen()->geometry();
        // Counted rather than verified on the spot: the macros leave with a plain return, which a
        // function that yields a time cannot do.
        if (!shown) ++readingsBeforeShown;
        return clock_.now;
    });

    const RunLog log = runTest([&](TGridDialog& grid, bool, int) {
        QVERIFY(ScreenSurfaceShown());
        // The grid stands on the blanked screen.
        QCOMPARE(grid.Window()->window()->objectName(), QString("ScreenSurface"));
        QVERIFY(!window_->RedrawEnabled());
        QVERIFY(!main->isVisible());
        if (line == kNoLine) {
            QTest::qWait(100);  // several line periods
            QCOMPARE(ScreenLineCount(), 0);
        } else {
            // One line stands on the screen from the first step on: the first step removed
            // nothing, every later one removed the line it had shown.
            QTRY_COMPARE(ScreenLineCount(), 1);
            const TPoint from = TestRun.LineStart;
            // Waits for a further step, so that the count below is taken after a line was replaced
            // and not just after the first was drawn.
            QTRY_VERIFY(TestRun.LineStart != from);
            QCOMPARE(ScreenLineCount(), 1);
        }
        grid.EndDialog(0);
    });
    QVERIFY(!log.timedOut);
    QVERIFY(!ScreenSurfaceShown());
    QCOMPARE(ScreenLineCount(), 0);
    QCOMPARE(LiveDisplayDCs(), contexts);
    QVERIFY(window_->RedrawEnabled());
    // Without a single reading the next check would pass while proving nothing.
    QVERIFY(readings > 0);
    QCOMPARE(readingsBeforeShown, 0);
    // The main window is back and active.
    QVERIFY(main->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), main);
}

// The limit is exclusive: a test of 5 seconds goes on at exactly 5.00 and ends at 5.01. A limit of
// "0" never ends it.
void TestSequenceTest::timeLimit_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<double>("hitAt");  // a hit this long after the start first, or none (< 0)
    QTest::newRow("5 s, at 4.99") << "5" << 4.99 << false << -1.0;
    QTest::newRow("5 s, at 5.00") << "5" << 5.0 << false << -1.0;
    QTest::newRow("5 s, at 5.01") << "5" << 5.01 << true << -1.0;
    QTest::newRow("no limit, a day later") << "0" << 86400.0 << false << -1.0;
    // The limit runs from the start, not from the last hit.
    QTest::newRow("5 s, hit at 3, at 5.00") << "5" << 5.0 << false << 3.0;
    QTest::newRow("5 s, hit at 3, at 5.01") << "5" << 5.01 << true << 3.0;
}

void TestSequenceTest::timeLimit() {
    QFETCH(QString, limit);
    QFETCH(double, elapsed);
    QFETCH(bool, ends);
    QFETCH(double, hitAt);
    const QByteArray l = limit.toUtf8();
    Settings settings;
    settings.timeLimit = l.constData();
    apply(settings);
    clock_.now = 500.0;

    bool survived = false;
    // The first call moves the clock, asks for the check and leaves the grid alone. A second call
    // comes only if the grid is still running, and that is how `survived` is learnt.
    const RunLog log = runTest([&](TGridDialog& grid, bool, int call) {
        if (call == 0) {
            QCOMPARE(TestRun.StartTime, 500.0);
            if (hitAt >= 0) {
                pressRequired(grid, TestRun.StartTime + hitAt);
                QCOMPARE(TestRun.HitTimes[0], hitAt);
                QCOMPARE(TestRun.LastHitTime, TestRun.StartTime + hitAt);
            }
            clock_.now = TestRun.StartTime + elapsed;
            // Called directly, so the outcome does not depend on when the limit timer next fires.
            CheckTimeLimit();
            return;
        }
        survived = true;
        grid.EndDialog(0);
    });
    QVERIFY(!log.timedOut);
    QCOMPARE(survived, !ends);
    // The end by the limit is kept with the time it was seen.
    const QString limitEnd =
        QStringLiteral("test fin %1 limite_tiempo").arg(qRound64(elapsed * 1e6));
    // Events are kept in microseconds from the start of their phase: 5.01 seconds gives "test fin
    // 5010000 limite_tiempo". In the other rows no such line may appear.
    QCOMPARE(describeAll().contains(limitEnd), ends);
}

void TestSequenceTest::limitTimerEndsTest() {
    Settings settings;
    settings.timeLimit = "2";
    apply(settings);
    // The limit timer has to end the grid.
    const RunLog log = runTest([&](TGridDialog&, bool, int call) {
        // The clock jumps past the limit once and the answer never ends the grid. If the limit
        // timer did not act, the safety timer would, and timedOut would fail the test.
        if (call == 0) clock_.now = TestRun.StartTime + 2.5;
    });
    QVERIFY(!log.timedOut);
    // More than one call shows that the grid was still open after the clock had jumped, so it was
    // the timer that ended it later.
    QVERIFY(log.testCalls > 1);
    QVERIFY(!AnyTimer(*window_));
}

// While the preliminary task or the test proper runs, the main window takes no key, no click
// and no Close: "Hacer Test" starts no second test and the program's window stays. The grid
// stays the active window and goes on taking presses; afterwards the main window is enabled
// again and "Hacer Test" has the focus back.
void TestSequenceTest::mainWindowTakesNoInput_data() {
    QTest::addColumn<bool>("inPractice");
    QTest::newRow("preliminary task") << true;
    QTest::newRow("test proper") << false;
}

void TestSequenceTest::mainWindowTakesNoInput() {
    QFETCH(bool, inPractice);
    Settings settings;
    settings.practice = inPractice;
    settings.timeLimit = "0";
    apply(settings);
    QWidget* main = window_->Window();
    auto* run = main->findChild<QAbstractButton*>(QStringLiteral("id%1").arg(kRunTest));
    QVERIFY(run && run->isEnabled());
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    // The button gets the focus first, so that the last check can tell that the focus came back to
    // it.
    run->setFocus(Qt::TabFocusReason);
    QVERIFY(run->hasFocus());
    clock_.now = 100.0;
    int grids = 0;
    bool checked = false;
    const RunLog log = runTest([&](TGridDialog& grid, bool practice, int) {
        // In the preliminary task row the test proper follows as a second grid; it is ended at
        // once, as the checks belong to the other phase.
        if (practice != inPractice) {
            grid.EndDialog(0);
            return;
        }
        ++grids;
        QVERIFY(!main->isEnabled());
        QCOMPARE(QApplication::activeWindow(), grid.Window()->window());
        QTest::keyClick(run, Qt::Key_Return);
        QTest::keyClick(run, Qt::Key_Space);
        QTest::mouseClick(run, Qt::LeftButton);
        QTest::keyClick(main, Qt::Key_F4, Qt::AltModifier);
        main->close();
        QCOMPARE(app_->MainWindow(), static_cast<TDialog*>(window_));
        // Hidden while the test screen is shown: nothing can bring it over the grid.
        QVERIFY(!main->isVisible());
        QCOMPARE(TestRun.ActiveGrid, &grid);
        QVERIFY(!grid.HasEnded());
        // The main window made active gives the activation back to the grid.
        main->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), grid.Window()->window());
        // The grid goes on: a press on the number sought counts.
        const int sought = TestRun.NextNumber;
        pressRequired(grid, clock_.now + 1.0);
        // One more is right in both phases: the preliminary task steps by 1, and so do the default
        // settings. In the task this is the hit on 00, which does not end it yet.
        QCOMPARE(int(TestRun.NextNumber), sought + 1);
        // Reached only if every check above has passed, since a failing one returns from the
        // answer.
        checked = true;
        QTest::keyClick(KeyTarget(grid), Qt::Key_F4, Qt::AltModifier);
        QVERIFY(grid.HasEnded());
    });
    QVERIFY(!log.timedOut);
    QVERIFY(checked);
    // A second grid in the examined phase would mean that one of the presses on the button had
    // started another test.
    QCOMPARE(grids, 1);
    QCOMPARE(log.testCalls, 1);
    QVERIFY(main->isEnabled());
    QTRY_VERIFY(run->hasFocus());
}

void TestSequenceTest::practice_data() {
    QTest::addColumn<int>("set");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("crossOut");
    QTest::addColumn<QString>("task");  // how the subject does the preliminary task
    QTest::addColumn<int>("hits");      // hits in the test proper
    QTest::addColumn<double>("practiceTime");
    QTest::addColumn<double>("correction");
    // Correction = PracticeTime x ReachedCount / |Step|.
    QTest::newRow("all, complete") << 105 << false << false << "00 then 01" << 100 << 2.0 << 200.0;
    // By that formula 22.0 means a ReachedCount of 11, one more than the ten hits, while the
    // complete run above has 100.
    QTest::newRow("all, 10 hits") << 105 << false << true << "00 then 01" << 10 << 2.0 << 22.0;
    // Here 2.0 x 2 / 2 = 2.0, so ReachedCount is 2 after three hits. It is not simply the number
    // of hits.
    QTest::newRow("even, 3 hits") << 106 << false << false << "00 then 01" << 3 << 2.0 << 2.0;
    QTest::newRow("odd descending, 2 hits")
        << 107 << true << true << "00 then 01" << 2 << 2.0 << 1.0;
    // A task closed early is timed up to its closing, 4.0 seconds, and still gives a correction:
    // 4.0 x 6 = 24.0.
    QTest::newRow("closed before 01") << 105 << false << true << "closed" << 5 << 4.0 << 24.0;
    // A negative practice time is kept as it is, but the correction is then 0.0 and not negative.
    QTest::newRow("clock stepped back")
        << 105 << false << false << "clock back" << 5 << -3.0 << 0.0;
}

void TestSequenceTest::practice() {
    QFETCH(int, set);
    QFETCH(bool, descending);
    QFETCH(bool, crossOut);
    QFETCH(QString, task);
    QFETCH(int, hits);
    QFETCH(double, practiceTime);
    QFETCH(double, correction);
    Settings settings;
    settings.numberSet = set;
    settings.descending = descending;
    settings.crossOut = crossOut;
    settings.practice = true;
    // Everything that paces the test proper is on; none of it may act on the task.
    settings.line = kVertical;
    settings.reshuffle = "1";
    settings.metronome = "100";
    settings.timeLimit = "1";
    apply(settings);
    const double t0 = 300.0;
    clock_.now = t0;
    // Set if the poll finds the task still open after its first answer, which means that neither
    // the hit on 01 nor the closing key ended it.
    bool practiceOutlived01 = false;
    int testStart = -1;

    const RunLog log = runTest([&](TGridDialog& grid, bool practice, int call) {
        if (!practice) {
            // The task left 1.25 in HitTimes[0]; it must not show up among the times of the test
            // proper.
            for (double t : TestRun.HitTimes) QCOMPARE(t, 0.0);
            testStart = TestRun.NextNumber;
            for (int k = 0; k < hits; ++k) pressRequired(grid, clock_.now + 0.5);
            grid.EndDialog(0);
            return;
        }
        if (call > 0) {
            practiceOutlived01 = true;
            grid.EndDialog(0);
            return;
        }
        QCOMPARE(TestRun.StartTime, t0);
        QVERIFY(!AnyTimer(*window_));
        QCOMPARE(int(TestRun.NextNumber), 0);
        QCOMPARE(int(TestRun.Step), 1);
        // The task's grid has just two cells, 101 and 200. All the identifiers between them must
        // be absent.
        for (int id = 102; id <= 199; ++id) QVERIFY(!grid.HasItem(id));
        QCOMPARE(grid.Item(101).GetText(), std::string("01"));
        QCOMPARE(grid.Item(200).GetText(), std::string("00"));
        // Presses a cell by its identifier, because the task also needs a press on the wrong
        // number, which pressRequired cannot make.
        auto press = [&](int id, double at) {
            clock_.now = at;
            QTest::mouseClick(CellWidget(grid, id), Qt::LeftButton);
        };
        // 01 first is a miss.
        press(101, t0 + 0.5);
        // A miss beeps like a hit. The exact counts of 1, 2 and 3 also show that the metronome,
        // though set, stays silent during the task.
        QCOMPARE(clock_.beeps, 1);
        QCOMPARE(int(TestRun.NextNumber), 0);
        press(200, t0 + 1.25);
        QCOMPARE(TestRun.HitTimes[0], 1.25);
        QCOMPARE(int(TestRun.NextNumber), 1);
        QCOMPARE(clock_.beeps, 2);
        // Crossing out replaces the text of a cell that was hit with two spaces.
        QCOMPARE(grid.Item(200).GetText(), crossOut ? std::string("  ") : std::string("00"));
        if (task == "closed") {
            clock_.now = t0 + 4.0;
            QTest::keyClick(KeyTarget(grid), Qt::Key_F4, Qt::AltModifier);
            return;
        }
        // The hit on 01 ends the task by itself.
        press(101, task == "clock back" ? t0 - 3.0 : t0 + 2.0);
        QCOMPARE(clock_.beeps, 3);
    });
    QVERIFY(!log.timedOut);
    QCOMPARE(log.practiceCalls, 1);
    QVERIFY(!practiceOutlived01);
    QCOMPARE(log.testCalls, 1);
    QCOMPARE(testStart, descending ? (set == 106 ? 98 : 99) : (set == 107 ? 1 : 0));
    QCOMPARE(TestRun.PracticeTime, practiceTime);
    QCOMPARE(TestRun.Correction, correction);
    QVERIFY(!TestRun.PracticeRunning);

    // Both phases' events, each timed from its own start.
    QStringList expected{"practica inicio 0", "practica pulsacion 500000 1/0 no",
                         "practica pulsacion 1250000 0/0 si"};
    if (task == "closed") {
        expected << "practica fin 4000000 examinador";
    } else {
        // In microseconds from t0. The hit on 01 and the end of the task share one reading, so
        // both lines carry the same time, even a negative one.
        const int at = task == "clock back" ? -3000000 : 2000000;
        expected << QStringLiteral("practica pulsacion %1 1/1 si").arg(at)
                 << QStringLiteral("practica fin %1 tarea_completada").arg(at);
    }
    expected << "test inicio 0";
    const int step = (set == 105 ? 1 : 2) * (descending ? -1 : 1);
    for (int k = 1; k <= hits; ++k) {
        // For odd descending with two hits this gives 99 at 500000 and 97 at 1000000.
        const int n = testStart + (k - 1) * step;
        expected << QStringLiteral("test pulsacion %1 %2/%2 si").arg(500000 * k).arg(n);
    }
    // The completion is expected only when the whole set was hit, 100 numbers for set 105 and 50
    // for the others, and at the time of the last hit.
    if (hits == (set == 105 ? 100 : 50))
        expected << QStringLiteral("test completo %1").arg(500000 * hits);
    // Compares the whole sequence in order, so an extra event fails as much as a missing one. No
    // "test fin" is expected: the answer ended the grid with EndDialog, which records no end.
    QCOMPARE(describeAll(), expected);
}

// Supplies main() with the Qt application object that the widgets need. The moc include after it
// is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestSequenceTest)
#include "tst_test_sequence.moc"
