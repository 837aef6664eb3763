// The basic edition's metronome period and its bouncing distraction line, drawn on a recording
// context with a fixed screen size.
#include <QtTest>
#include <vector>

#include "editions/basic_line.h"
#include "editions/basic_test_sequence.h"
#include "engine/line_recorder.h"
#include "engine/random.h"
#include "engine/test_run.h"

namespace {

using Segment = LineRecorder::Segment;

Segment Vertical(int x, TSize screen) { return {{x, 0}, {x, screen.cy}}; }
Segment Horizontal(int y, TSize screen) { return {{0, y}, {screen.cx, y}}; }
Segment LineAt(int orientation, int pos, TSize screen) {
    return orientation == 0 ? Vertical(pos, screen) : Horizontal(pos, screen);
}

// The line as a test's first step finds it.
void TestStart(int orientation, bool random) {
    TestRun.LineOrientation = static_cast<std::int16_t>(orientation);
    TestRun.RandomLine = random;
    TestRun.LinePos = 0;
    TestRun.LineStep = 5;
    TestRun.LineShown = false;
}

// A seed whose next draw of 0..1 is r.
std::uint32_t SeedDrawing(int r) {
    for (std::uint32_t seed = 1;; ++seed) {
        TRandomGenerator g;
        g.Seed(seed);
        if (g.Random(2) == r) return seed;
    }
}

}  // namespace

class BasicLineTest : public QObject {
    Q_OBJECT

  private slots:
    void metronomePeriod_data() {
        QTest::addColumn<int>("beatsPerMinute");
        QTest::addColumn<int>("periodMs");
        QTest::newRow("empty or 0") << 0 << 65535;
        QTest::newRow("1") << 1 << 60000;
        QTest::newRow("60") << 60 << 1000;
        QTest::newRow("120") << 120 << 500;
        QTest::newRow("999") << 999 << 60;
        QTest::newRow("9 rounds up") << 9 << 6667;
        QTest::newRow("7 rounds down") << 7 << 8571;
    }
    void metronomePeriod() {
        QFETCH(int, beatsPerMinute);
        QFETCH(int, periodMs);
        QCOMPARE(BasicMetronomePeriod(beatsPerMinute), periodMs);
    }

    // The first step of a test only shows the line, 5 pixels in; every later step removes it
    // and shows it 5 further on. Nothing but lines is drawn.
    void firstStepOnlyShows_data() {
        QTest::addColumn<int>("orientation");
        QTest::newRow("vertical") << 0;
        QTest::newRow("horizontal") << 1;
    }
    void firstStepOnlyShows() {
        QFETCH(int, orientation);
        const TSize screen{640, 480};
        RandomGenerator.Seed(99);
        TestStart(orientation, false);
        LineRecorder dc;
        BasicStepLine(dc, screen);
        QCOMPARE(dc.lines, (std::vector<Segment>{LineAt(orientation, 5, screen)}));
        BasicStepLine(dc, screen);
        BasicStepLine(dc, screen);
        QCOMPARE(dc.lines, (std::vector<Segment>{
                               LineAt(orientation, 5, screen), LineAt(orientation, 5, screen),
                               LineAt(orientation, 10, screen), LineAt(orientation, 10, screen),
                               LineAt(orientation, 15, screen)}));
        QCOMPARE(dc.otherCalls, 0);
        QCOMPARE(int(TestRun.LineOrientation), orientation);
    }

    // A bounce keeps the position that went past the edge and moves back from there.
    void bounce_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("step");
        QTest::addColumn<std::vector<int>>("shown");
        QTest::addColumn<int>("stepAfter");
        QTest::newRow("right edge, 640 wide")
            << 0 << 635 << 5 << std::vector<int>{640, 645, 640} << -5;
        QTest::newRow("bottom edge, 480 high")
            << 1 << 475 << 5 << std::vector<int>{480, 485, 480} << -5;
        QTest::newRow("left edge") << 0 << 5 << -5 << std::vector<int>{0, -5, 0} << 5;
        QTest::newRow("top edge, 10 a step") << 1 << 10 << -10 << std::vector<int>{0, -10, 0} << 10;
    }
    void bounce() {
        QFETCH(int, orientation);
        QFETCH(int, pos);
        QFETCH(int, step);
        QFETCH(std::vector<int>, shown);
        QFETCH(int, stepAfter);
        const TSize screen{640, 480};
        RandomGenerator.Seed(7);
        TestRun.LineOrientation = static_cast<std::int16_t>(orientation);
        TestRun.RandomLine = false;
        TestRun.LinePos = pos;
        TestRun.LineStep = step;
        TestRun.LineShown = true;
        LineRecorder dc;
        std::vector<Segment> expected;
        int previous = pos;
        for (int p : shown) {
            BasicStepLine(dc, screen);
            expected.push_back(LineAt(orientation, previous, screen));
            expected.push_back(LineAt(orientation, p, screen));
            previous = p;
        }
        QCOMPARE(dc.lines, expected);
        QCOMPARE(TestRun.LineStep, stepAfter);
        QCOMPARE(int(TestRun.LineOrientation), orientation);
    }

    // At an edge the line switches orientation only with "Aleatoria", and then only when the
    // draw of this step says so: 1 from vertical, 0 from horizontal. The draw is made at every
    // step, also away from the edges.
    void switchAtEdge_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("random");
        QTest::addColumn<int>("r");
        QTest::addColumn<bool>("switches");
        QTest::newRow("vertical, Aleatoria, r 1") << 0 << true << 1 << true;
        QTest::newRow("vertical, Aleatoria, r 0") << 0 << true << 0 << false;
        QTest::newRow("vertical, not random, r 1") << 0 << false << 1 << false;
        QTest::newRow("horizontal, Aleatoria, r 0") << 1 << true << 0 << true;
        QTest::newRow("horizontal, Aleatoria, r 1") << 1 << true << 1 << false;
        QTest::newRow("horizontal, not random, r 0") << 1 << false << 0 << false;
    }
    void switchAtEdge() {
        QFETCH(int, orientation);
        QFETCH(bool, random);
        QFETCH(int, r);
        QFETCH(bool, switches);
        const TSize screen{640, 480};
        const int extent = orientation == 0 ? screen.cx : screen.cy;

        // Away from an edge a step only moves the line, whatever it draws, and draws once.
        const std::uint32_t seed = SeedDrawing(r);
        RandomGenerator.Seed(seed);
        TestRun.LineOrientation = static_cast<std::int16_t>(orientation);
        TestRun.RandomLine = random;
        TestRun.LinePos = 100;
        TestRun.LineStep = 5;
        TestRun.LineShown = true;
        LineRecorder away;
        BasicStepLine(away, screen);
        QCOMPARE(TestRun.LinePos, 105);
        QCOMPARE(int(TestRun.LineOrientation), orientation);
        TRandomGenerator twin;
        twin.Seed(seed);
        twin.Random(2);
        QCOMPARE(RandomGenerator.SeedValue(), twin.SeedValue());

        // The step that passes the far edge.
        RandomGenerator.Seed(seed);
        TestRun.LinePos = extent;
        LineRecorder dc;
        BasicStepLine(dc, screen);
        QCOMPARE(dc.lines.at(0), LineAt(orientation, extent, screen));
        QCOMPARE(dc.lines.at(1), LineAt(orientation, extent + 5, screen));
        if (!switches) {
            QCOMPARE(dc.lines.size(), size_t{2});
            QCOMPARE(int(TestRun.LineOrientation), orientation);
            QCOMPARE(TestRun.LinePos, extent + 5);
            QCOMPARE(TestRun.LineStep, -5);
            return;
        }
        // Switched: the line that ran off is not drawn again; the new one starts at the left or
        // top edge and moves 10 pixels a step, also after it bounces.
        const int other = 1 - orientation;
        QCOMPARE(int(TestRun.LineOrientation), other);
        // From vertical the same step goes on with the horizontal line and shows it 10 pixels
        // down; from horizontal the vertical line waits for the next step.
        if (orientation == 0) {
            QCOMPARE(dc.lines.size(), size_t{3});
            QCOMPARE(dc.lines.at(2), LineAt(1, 10, screen));
            QCOMPARE(TestRun.LinePos, 10);
            QVERIFY(TestRun.LineShown);
        } else {
            QCOMPARE(dc.lines.size(), size_t{2});
            QCOMPARE(TestRun.LinePos, 0);
            QVERIFY(!TestRun.LineShown);
        }
        QCOMPARE(TestRun.LineStep, 10);
        TestRun.RandomLine = false;  // hold the new orientation to follow its bounces
        for (int i = 0; i < 200; ++i) BasicStepLine(dc, screen);
        const std::vector<Segment> after(dc.lines.begin() + 2, dc.lines.end());
        QCOMPARE(after.front(), LineAt(other, 10, screen));
        int previous = 10;
        bool bounced = false;
        const int otherExtent = other == 0 ? screen.cx : screen.cy;
        for (size_t i = 1; i + 1 < after.size(); i += 2) {
            QCOMPARE(after[i], LineAt(other, previous, screen));  // removed where it stood
            const int next = other == 0 ? after[i + 1].from.x : after[i + 1].from.y;
            QCOMPARE(after[i + 1], LineAt(other, next, screen));
            QCOMPARE(std::abs(next - previous), 10);
            if (next > otherExtent) bounced = true;
            previous = next;
        }
        QVERIFY(bounced);
    }

    // Without "Aleatoria" the line only bounces between the edges, at 5 pixels a step, whatever
    // the draws say.
    void onlyBouncesWithoutRandom() {
        const TSize screen{100, 60};
        RandomGenerator.Seed(12345);
        TestStart(0, false);
        LineRecorder dc;
        for (int i = 0; i < 100; ++i) BasicStepLine(dc, screen);  // bounces at steps 21, 43, 65, 87
        std::vector<int> xs;
        for (const Segment& s : dc.lines) {
            QCOMPARE(s, Vertical(s.from.x, screen));
            xs.push_back(s.from.x);
        }
        QCOMPARE(xs.size(), size_t{199});
        int bounces = 0;
        for (size_t i = 2; i < xs.size(); i += 2) {
            QCOMPARE(xs[i - 1], xs[i - 2]);  // removed where it stood
            QCOMPARE(std::abs(xs[i] - xs[i - 1]), 5);
            QVERIFY(xs[i] >= -5 && xs[i] <= screen.cx + 5);
            if (i >= 4 && (xs[i] - xs[i - 2]) != (xs[i - 2] - xs[i - 4])) ++bounces;
        }
        QCOMPARE(bounces, 4);
    }
};

QTEST_GUILESS_MAIN(BasicLineTest)
#include "tst_basic_line.moc"
