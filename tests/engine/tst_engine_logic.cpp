// The grid's numbers, the reshuffle, the reached count and the distraction line, without windows.
#include <QtTest>
#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/distraction_line.h"
#include "engine/grid_numbers.h"
#include "engine/random.h"
#include "engine/test_run.h"
#include "engine/test_sequence.h"
#include "line_recorder.h"

namespace {

// A point the line must reach: after `step` steps it stands at `position` (x of a vertical line,
// y of a horizontal one) and moves in `direction`.
struct Checkpoint {
    int step;
    int position;
    int direction;
};

bool IsPermutation(const CellNumbers& numbers) {
    std::set<int> seen(numbers.begin(), numbers.end());
    return seen.size() == 100 && *seen.begin() == 0 && *seen.rbegin() == 99;
}

// The line as it stands between steps.
LineRecorder::Segment CurrentLine() { return {TestRun.LineStart, TestRun.LineEnd}; }

// The line of a sweep at `position`, from one edge of the screen to the other.
LineRecorder::Segment LineAt(int orientation, int position, TSize screen) {
    if (orientation == 0) return {TPoint{position, 0}, TPoint{position, screen.cy}};
    return {TPoint{0, position}, TPoint{screen.cx, position}};
}

void startLine(std::int16_t kind) {
    TestRun = TTestRun{};
    TestRun.LineKind = kind;
    TestRun.LineDirection = -1;
    TestRun.LineShown = false;
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<Checkpoint>)
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(TSize)

class EngineLogicTest : public QObject {
    Q_OBJECT

  private slots:
    void fillNumbers_data();
    void fillNumbers();
    void reshuffle_data();
    void reshuffle();
    void reshuffleAgainstDefinition_data();
    void reshuffleAgainstDefinition();
    void reachedCount_data();
    void reachedCount();
    void lineSweep_data();
    void lineSweep();
    void randomLine_data();
    void randomLine();
};

void EngineLogicTest::fillNumbers_data() {
    QTest::addColumn<quint32>("seed");
    QTest::newRow("zero") << 0u;
    QTest::newRow("one") << 1u;
    QTest::newRow("all bits") << 0xFFFFFFFFu;
    TRandomGenerator g;
    g.SeedFrom(TimeOfDay{12, 34, 56, 78});
    QTest::newRow("12:34:56.78") << g.SeedValue();
    g.SeedFrom(TimeOfDay{23, 59, 59, 99});
    QTest::newRow("23:59:59.99") << g.SeedValue();
}

void EngineLogicTest::fillNumbers() {
    QFETCH(quint32, seed);
    TRandomGenerator random;
    random.Seed(seed);
    CellNumbers numbers{};
    FillNumbers(random, numbers);
    QVERIFY(IsPermutation(numbers));

    // Each cell takes the next number the generator offers that no earlier cell holds.
    TRandomGenerator reference;
    reference.Seed(seed);
    std::vector<int> expected;
    std::set<int> taken;
    while (expected.size() < 100) {
        const int n = reference.Random(100);
        if (taken.insert(n).second) expected.push_back(n);
    }
    QCOMPARE(std::vector<int>(numbers.begin(), numbers.end()), expected);
    QCOMPARE(random.SeedValue(), reference.SeedValue());

    TRandomGenerator again;
    again.Seed(seed);
    CellNumbers repeat{};
    FillNumbers(again, repeat);
    QCOMPARE(repeat, numbers);
}

void EngineLogicTest::reshuffle_data() {
    QTest::addColumn<quint32>("seed");
    QTest::newRow("zero") << 0u;
    QTest::newRow("12345") << 12345u;
    QTest::newRow("all bits") << 0xFFFFFFFFu;
}

void EngineLogicTest::reshuffle() {
    QFETCH(quint32, seed);
    TRandomGenerator random;
    random.Seed(seed);
    CellNumbers numbers{};
    FillNumbers(random, numbers);
    // The numbers hit so far: every third one.
    auto wasHit = [](int n) { return n % 3 == 0; };
    CellMarks crossed{};
    for (int i = 0; i < 100; ++i) crossed[i] = wasHit(numbers[i]);

    for (int round = 0; round < 20; ++round) {
        const CellNumbers before = numbers;
        ReshuffleNumbers(random, numbers, crossed);
        QVERIFY(IsPermutation(numbers));
        for (int i = 0; i < 100; ++i) {
            QVERIFY2(numbers[i] != before[i],
                     qPrintable(QString("cell %1 kept %2").arg(i + 1).arg(before[i])));
            QCOMPARE(crossed[i], wasHit(numbers[i]));
        }
    }
}

// The reshuffle worked out from its definition, with a generator of its own: 50 times two
// free cells drawn as 1 + Random(100), drawing again while the cell is taken, and their numbers
// and marks swapped. The cells, the marks and the generator's next seed all agree.
void EngineLogicTest::reshuffleAgainstDefinition_data() {
    QTest::addColumn<quint32>("seed");
    QTest::newRow("zero") << 0u;
    QTest::newRow("12345") << 12345u;
    QTest::newRow("all bits") << 0xFFFFFFFFu;
    QTest::newRow("10:20:30.40") << ((30u * 256 + 40) << 16 | (10u * 256 + 20));
}

void EngineLogicTest::reshuffleAgainstDefinition() {
    QFETCH(quint32, seed);
    CellNumbers numbers{};
    CellMarks crossed{};
    for (int i = 0; i < 100; ++i) {
        numbers[i] = static_cast<std::int16_t>((i * 37 + 11) % 100);
        crossed[i] = numbers[i] < 25;
    }
    std::uint32_t s = seed;
    auto random = [&s](std::uint32_t n) {
        s = s * 134775813u + 1u;
        return static_cast<int>(((s >> 16) * n) >> 16);
    };
    std::array<int, 101> number{};
    std::array<bool, 101> mark{};
    for (int k = 1; k <= 100; ++k) {
        number[k] = numbers[k - 1];
        mark[k] = crossed[k - 1];
    }
    std::array<bool, 101> free;
    free.fill(true);
    auto pickFreeCell = [&] {
        for (;;) {
            const int k = random(100) + 1;
            if (free[k]) {
                free[k] = false;
                return k;
            }
        }
    };
    for (int pair = 0; pair < 50; ++pair) {
        const int a = pickFreeCell();
        const int b = pickFreeCell();
        std::swap(number[a], number[b]);
        std::swap(mark[a], mark[b]);
    }

    TRandomGenerator generator;
    generator.Seed(seed);
    ReshuffleNumbers(generator, numbers, crossed);
    for (int k = 1; k <= 100; ++k) {
        QCOMPARE(int(numbers[k - 1]), number[k]);
        QCOMPARE(crossed[k - 1], mark[k]);
    }
    QCOMPARE(generator.SeedValue(), s);
}

void EngineLogicTest::reachedCount_data() {
    QTest::addColumn<std::vector<int>>("hit");
    QTest::addColumn<int>("expected");
    std::vector<int> all(100);
    for (int i = 0; i < 100; ++i) all[i] = i;
    QTest::newRow("nothing hit") << std::vector<int>{} << 1;
    QTest::newRow("everything hit") << all << 100;
    QTest::newRow("0 to 9 hit") << std::vector<int>(all.begin(), all.begin() + 10) << 11;
    QTest::newRow("all but 99") << std::vector<int>(all.begin(), all.end() - 1) << 100;
    QTest::newRow("all but 0") << std::vector<int>(all.begin() + 1, all.end()) << 1;
    QTest::newRow("gap at 5") << std::vector<int>{0, 1, 2, 3, 4, 6, 7} << 6;
    // Even and descending tests are counted the same way: the first entry that is 0.
    QTest::newRow("even 0..98") << std::vector<int>{0, 2, 4, 6, 98} << 2;
    QTest::newRow("odd descending 99, 97") << std::vector<int>{99, 97} << 1;
}

void EngineLogicTest::reachedCount() {
    QFETCH(std::vector<int>, hit);
    QFETCH(int, expected);
    TestRun.HitTimes.fill(0);
    for (int n : hit) TestRun.HitTimes[n] = 0.5;
    QCOMPARE(ReachedCount(), expected);
}

void EngineLogicTest::lineSweep_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<TSize>("screen");
    QTest::addColumn<std::vector<Checkpoint>>("checkpoints");
    // 640 wide: x = 5 after the first step, 640 after 128 steps; the 129th goes past the edge and
    // starts the way back at 640; x = 0 is still on the screen, -5 is not.
    QTest::newRow("vertical, 640 wide")
        << 0 << TSize{640, 480}
        << std::vector<Checkpoint>{{1, 5, 1},      {2, 10, 1},   {128, 640, 1}, {129, 640, -1},
                                   {130, 635, -1}, {257, 0, -1}, {258, 0, 1},   {259, 5, 1}};
    // A width that is no multiple of 5: the sweep back starts at the edge itself.
    QTest::newRow("vertical, 642 wide")
        << 0 << TSize{642, 480}
        << std::vector<Checkpoint>{{128, 640, 1}, {129, 642, -1}, {130, 637, -1}};
    QTest::newRow("horizontal, 480 high")
        << 1 << TSize{640, 480}
        << std::vector<Checkpoint>{{1, 5, 1},    {96, 480, 1}, {97, 480, -1}, {98, 475, -1},
                                   {193, 0, -1}, {194, 0, 1},  {195, 5, 1}};
}

void EngineLogicTest::lineSweep() {
    QFETCH(int, kind);
    QFETCH(TSize, screen);
    QFETCH(std::vector<Checkpoint>, checkpoints);
    startLine(static_cast<std::int16_t>(kind));
    RandomGenerator.Seed(777);

    NewLine(screen);
    // The fixed kinds draw nothing from the generator, and the first sweep starts at 0.
    QCOMPARE(RandomGenerator.SeedValue(), 777u);
    QCOMPARE(int(TestRun.LineOrientation), kind);
    QCOMPARE(int(TestRun.LineDirection), 1);
    QCOMPARE(CurrentLine(), LineAt(kind, 0, screen));

    LineRecorder dc;
    const int steps = checkpoints.back().step;
    auto next = checkpoints.begin();
    LineRecorder::Segment shown{};
    for (int step = 1; step <= steps; ++step) {
        dc.lines.clear();
        StepLine(dc, screen);
        if (step == 1) {
            // Nothing stands on the screen yet, so there is nothing to remove.
            QCOMPARE(dc.lines.size(), size_t{1});
        } else {
            // The line is removed where it was shown, then shown at its new place.
            QCOMPARE(dc.lines.size(), size_t{2});
            QCOMPARE(dc.lines.front(), shown);
        }
        shown = dc.lines.back();
        QCOMPARE(shown, CurrentLine());
        QCOMPARE(int(TestRun.LineOrientation), kind);
        if (step == next->step) {
            QCOMPARE(shown, LineAt(kind, next->position, screen));
            QCOMPARE(int(TestRun.LineDirection), next->direction);
            ++next;
        }
    }
    QVERIFY(next == checkpoints.end());
    QCOMPARE(dc.otherCalls, 0);
}

void EngineLogicTest::randomLine_data() {
    QTest::addColumn<quint32>("seed");
    QTest::newRow("zero") << 0u;
    QTest::newRow("4242") << 4242u;
    QTest::newRow("all bits") << 0xFFFFFFFFu;
}

void EngineLogicTest::randomLine() {
    QFETCH(quint32, seed);
    const TSize screen{30, 20};
    startLine(LINE_RANDOM);
    RandomGenerator.Seed(seed);
    TRandomGenerator reference;
    reference.Seed(seed);
    // Each sweep draws its orientation, then a direction, which is then reversed.
    int orientation = 0, direction = 0;
    auto drawSweep = [&] {
        orientation = reference.Random(2);
        direction = -(reference.Random(2) * 2 - 1);
    };
    auto startEdge = [&] {
        const int far = orientation == 0 ? screen.cx : screen.cy;
        return LineAt(orientation, direction > 0 ? 0 : far, screen);
    };

    NewLine(screen);
    drawSweep();
    QCOMPARE(int(TestRun.LineOrientation), orientation);
    QCOMPARE(int(TestRun.LineDirection), direction);
    QCOMPARE(CurrentLine(), startEdge());

    LineRecorder dc;
    int sweeps = 1;
    std::set<std::pair<int, int>> kindsSeen{{orientation, direction}};
    int position = direction > 0 ? 0 : (orientation == 0 ? screen.cx : screen.cy);
    for (int step = 0; step < 300; ++step) {
        StepLine(dc, screen);
        position += 5 * direction;
        const int far = orientation == 0 ? screen.cx : screen.cy;
        if (position < 0 || position > far) {
            drawSweep();
            ++sweeps;
            kindsSeen.insert({orientation, direction});
            position = direction > 0 ? 0 : (orientation == 0 ? screen.cx : screen.cy);
            QCOMPARE(CurrentLine(), startEdge());
        }
        QCOMPARE(int(TestRun.LineOrientation), orientation);
        QCOMPARE(int(TestRun.LineDirection), direction);
        QCOMPARE(CurrentLine(), LineAt(orientation, position, screen));
        QCOMPARE(dc.lines.back(), CurrentLine());
    }
    QVERIFY(sweeps > 30);
    QCOMPARE(kindsSeen.size(), size_t{4});
    QCOMPARE(RandomGenerator.SeedValue(), reference.SeedValue());
}

QTEST_GUILESS_MAIN(EngineLogicTest)
#include "tst_engine_logic.moc"
