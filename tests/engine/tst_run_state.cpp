/*
 * Checks the random generator, the start values of TestRun and the clock reading without opening a
 * window. Generator results are held against hand-worked tables and against a second computation
 * in wider arithmetic, so an error in the product's integer handling cannot hide in both. Clock
 * tests replace the monotonic and time-of-day sources with chosen values, except the last one,
 * which reads the system's clock. Those sources and TestRun are shared by the whole program, so a
 * test that changes them affects the next one unless the change is undone.
 */
#include <QtTest>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/random.h"
#include "engine/test_run.h"
#include "platform/system/clock.h"

// QtTest carries table values in QVariant, so a type used in addColumn and QFETCH must be known to
// the meta-type system.
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(TimeOfDay)

namespace {

// The generator's definition worked out in 64-bit arithmetic, apart from the product's code:
// the seed is kept below 2^32 by a remainder, the high half is a division by 65536.
std::vector<int> ReferenceSequence(std::uint64_t seed, std::uint64_t n, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        // The seed stays below 2^32 and the multiplier below 2^28, so the product stays below 2^60
        // and cannot wrap before the remainder is taken.
        seed = (seed * 134775813ull + 1ull) % 4294967296ull;
        values.push_back(static_cast<int>((seed / 65536ull) * n / 65536ull));
    }
    return values;
}

// Takes the generator by reference, so the draws move its seed on and a second call continues the
// sequence.
std::vector<int> Draw(TRandomGenerator& generator, int n, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(generator.Random(n));
    return values;
}

}  // namespace

// QtTest runs a slot once per row of the table that its _data partner fills; columns are fetched
// by name and exact type.
class RunStateTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs after every test row, passed or failed, and puts the system's clocks back. Sources set
    // by a test may refer to its local variables, which are gone by then.
    void cleanup() {
        SetMonotonicSource({});
        SetTimeOfDaySource({});
    }

    void knownSequences_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("n");
        QTest::addColumn<std::vector<int>>("expected");
        // The seed after the last draw is compared too, because it shows lost bits that the scaled
        // results can hide.
        QTest::addColumn<quint32>("finalSeed");
        // Worked out from seed := seed * 134775813 + 1 (mod 2^32), result ((seed >> 16) * n) >> 16.
        // From 0 the first new seed is 1, whose high half is 0; the second is 0x08088406, whose
        // high half 0x0808 = 2056 gives 2056 * 100 / 65536 = 3.
        QTest::newRow("seed 0, n 100")
            << quint32{0} << 100 << std::vector<int>{0, 3, 86, 20, 27, 67, 31, 16, 37, 42}
            << quint32{0x6CF8F4BE};
        // 23:59:59.99 seeds 0x3B63173B.
        QTest::newRow("seed 0x3B63173B, n 100")
            << quint32{0x3B63173B} << 100 << std::vector<int>{82, 33, 46, 94, 95}
            << quint32{0xF5791A44};
        // This seed is the one that the time 12:34:56.78 gives.
        QTest::newRow("seed 0x384E0C22, n 10")
            << quint32{0x384E0C22} << 10 << std::vector<int>{7, 6, 5, 5, 6, 4, 6, 6}
            << quint32{0xAEB1E15A};
        // n = 65536 yields the high half itself: -134775813 + 1 mod 2^32 = 0xF7F77BFC.
        QTest::newRow("seed 0xFFFFFFFF, n 65536")
            << quint32{0xFFFFFFFF} << 65536 << std::vector<int>{63479, 13219, 34046, 8666}
            << quint32{0x21DA862B};
        // The high half is at most 65535, so times 1 and divided by 65536 it gives 0. The final
        // seed shows that such a draw still advances the generator.
        QTest::newRow("n 1 is always 0")
            << quint32{12345} << 1 << std::vector<int>{0, 0, 0} << quint32{0x146983F4};
    }

    void knownSequences() {
        QFETCH(quint32, seed);
        QFETCH(int, n);
        QFETCH(std::vector<int>, expected);
        QFETCH(quint32, finalSeed);
        TRandomGenerator generator;
        generator.Seed(seed);
        // The number of draws must equal the length of the list, since finalSeed belongs to
        // exactly that many steps.
        QCOMPARE(Draw(generator, n, static_cast<int>(expected.size())), expected);
        QCOMPARE(generator.SeedValue(), finalSeed);
    }

    void longSequencesMatchTheDefinition_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("n");
        QTest::newRow("grid cells") << quint32{0x384E0C22} << 100;
        QTest::newRow("two cells") << quint32{7} << 2;
        QTest::newRow("screen width") << quint32{0x80000000} << 1920;
        // Here the product of high half and n reaches 65535 * 65536 = 4294901760, which still fits
        // 32 unsigned bits but not 32 signed ones.
        QTest::newRow("largest n") << quint32{0xDEADBEEF} << 65536;
        QTest::newRow("large odd n") << quint32{0x0001FFFF} << 40000;
    }

    void longSequencesMatchTheDefinition() {
        QFETCH(quint32, seed);
        QFETCH(int, n);
        TRandomGenerator generator;
        generator.Seed(seed);
        const std::vector<int> drawn = Draw(generator, n, 5000);
        QCOMPARE(drawn, ReferenceSequence(seed, static_cast<std::uint64_t>(n), 5000));
        // The result stays below n because the high half is below 65536: for n = 100 the largest
        // is 65535 * 100 / 65536 = 99.
        for (int value : drawn) QVERIFY(value >= 0 && value < n);
    }

    void sameSeedSameSequence() {
        TRandomGenerator a;
        TRandomGenerator b;
        a.Seed(0x12345678);
        b.Seed(0x12345678);
        const std::vector<int> first = Draw(a, 100, 200);
        QCOMPARE(Draw(b, 100, 200), first);
        // Continuing the sequence gives new numbers, not the same again.
        QVERIFY(Draw(a, 100, 200) != first);
    }

    void seedFromTimeOfDay_data() {
        QTest::addColumn<int>("hours");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<quint32>("seed");
        // Low half hours * 256 + minutes, high half seconds * 256 + hundredths.
        QTest::newRow("midnight") << 0 << 0 << 0 << 0 << quint32{0};
        // 12 * 256 + 34 = 3106 = 0x0C22 is the low half, 56 * 256 + 78 = 14414 = 0x384E the high
        // half.
        QTest::newRow("12:34:56.78") << 12 << 34 << 56 << 78 << quint32{0x384E0C22};
        QTest::newRow("23:59:59.99") << 23 << 59 << 59 << 99 << quint32{0x3B63173B};
        QTest::newRow("00:00:00.01") << 0 << 0 << 0 << 1 << quint32{0x00010000};
        QTest::newRow("01:00:00.00") << 1 << 0 << 0 << 0 << quint32{0x00000100};
        QTest::newRow("00:01:01.00") << 0 << 1 << 1 << 0 << quint32{0x01000001};
    }

    void seedFromTimeOfDay() {
        QFETCH(int, hours);
        QFETCH(int, minutes);
        QFETCH(int, seconds);
        QFETCH(int, hundredths);
        QFETCH(quint32, seed);
        const TimeOfDay time{hours, minutes, seconds, hundredths};

        TRandomGenerator direct;
        // A start seed that no row expects, so that the midnight row, whose seed is 0, cannot pass
        // on a value left from construction.
        direct.Seed(0xFFFFFFFF);
        direct.SeedFrom(time);
        QCOMPARE(direct.SeedValue(), seed);

        // The time is captured by value, so the source does not depend on this function's locals.
        SetTimeOfDaySource([time] { return time; });
        TRandomGenerator fromClock;
        fromClock.Seed(0xFFFFFFFF);
        fromClock.SeedFromTimeOfDay();
        QCOMPARE(fromClock.SeedValue(), seed);
        QCOMPARE(Draw(fromClock, 100, 50), ReferenceSequence(seed, 100, 50));
    }

    void startValues() {
        // Every field away from its start value first, so that each one must be set.
        TDC* const screen = reinterpret_cast<TDC*>(std::uintptr_t{0x1000});
        // Made-up addresses, used in this test for comparison and never dereferenced.
        TestRun.ActiveGrid = reinterpret_cast<TGridDialog*>(std::uintptr_t{0x2000});
        TestRun.PracticeRunning = true;
        TestRun.HitTimes.fill(3.5);
        TestRun.LastHitTime = 4;
        TestRun.NextNumber = 55;
        TestRun.Step = -2;
        TestRun.EndNumber = 98;
        TestRun.ShufflePeriodMs = 1;
        TestRun.MetronomeMs = 500;
        TestRun.CrossOut = true;
        TestRun.StartTime = 6;
        TestRun.TimeLimit = 60;
        TestRun.PracticeEnabled = true;
        TestRun.PracticeTime = 7;
        TestRun.Correction = 8;
        TestRun.LineKind = LINE_RANDOM;
        TestRun.LineOrientation = 1;
        TestRun.LineStart = TPoint{1, 2};
        TestRun.LineEnd = TPoint{3, 4};
        TestRun.LineDirection = -1;
        TestRun.ScreenDC = screen;

        SetTestRunDefaults();

        QCOMPARE(TestRun.NextNumber, std::int16_t{0});
        QCOMPARE(TestRun.Step, std::int16_t{1});
        QCOMPARE(TestRun.EndNumber, std::int16_t{99});
        QCOMPARE(TestRun.ShufflePeriodMs, std::int32_t{10000});
        QCOMPARE(TestRun.ActiveGrid, nullptr);
        QCOMPARE(TestRun.PracticeRunning, false);
        // QCOMPARE's tolerance for doubles is relative, so against 0.0 it accepts nothing but
        // zero.
        for (double t : TestRun.HitTimes) QCOMPARE(t, 0.0);
        QCOMPARE(TestRun.LastHitTime, 0.0);
        QCOMPARE(TestRun.MetronomeMs, std::int32_t{0});
        QCOMPARE(TestRun.CrossOut, false);
        QCOMPARE(TestRun.StartTime, 0.0);
        QCOMPARE(TestRun.TimeLimit, 0.0);
        QCOMPARE(TestRun.PracticeEnabled, false);
        QCOMPARE(TestRun.PracticeTime, 0.0);
        QCOMPARE(TestRun.Correction, 0.0);
        QCOMPARE(TestRun.LineKind, std::int16_t{0});
        QCOMPARE(TestRun.LineOrientation, std::int16_t{0});
        QCOMPARE(TestRun.LineStart, TPoint{});
        QCOMPARE(TestRun.LineEnd, TPoint{});
        QCOMPARE(TestRun.LineDirection, std::int16_t{0});
        // The screen context belongs to the main window, which makes it; the defaults keep it.
        QCOMPARE(TestRun.ScreenDC, screen);
        // TestRun outlives this test, so the made-up pointer must not stay in it.
        TestRun.ScreenDC = nullptr;
    }

    void readClockFollowsTheMonotonicClock_data() {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<TimeOfDay>("firstTimeOfDay");
        QTest::addColumn<TimeOfDay>("secondTimeOfDay");
        // The time of day jumps back by almost a day while the monotonic clock gains 0.02 s; a
        // difference taken from the time of day would be negative.
        QTest::newRow("across midnight")
            << 5000.00 << 5000.02 << TimeOfDay{23, 59, 59, 99} << TimeOfDay{0, 0, 0, 1};
        // The readings are a microsecond apart, which a clock counting hundredths would report as
        // 0.
        QTest::newRow("same hundredth of a second")
            << 7.000001 << 7.000002 << TimeOfDay{10, 0, 0, 50} << TimeOfDay{10, 0, 0, 50};
        QTest::newRow("long run") << 100.0 << 3700.25 << TimeOfDay{8, 0, 0, 0}
                                  << TimeOfDay{9, 0, 0, 25};
    }

    void readClockFollowsTheMonotonicClock() {
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(TimeOfDay, firstTimeOfDay);
        QFETCH(TimeOfDay, secondTimeOfDay);
        double monotonic = first;
        TimeOfDay timeOfDay = firstTimeOfDay;
        // Both sources refer to the local variables, so assigning to these below moves the clocks
        // between the two readings.
        SetMonotonicSource([&monotonic] { return monotonic; });
        SetTimeOfDaySource([&timeOfDay] { return timeOfDay; });

        const double start = ReadClock();
        monotonic = second;
        timeOfDay = secondTimeOfDay;
        const double end = ReadClock();

        QCOMPARE(start, first);
        QCOMPARE(end, second);
        QVERIFY(end - start > 0);
        QCOMPARE(end - start, second - first);
    }

    void readClockOfTheSystem() {
        // Taken before the first reading and in seconds since the steady clock's epoch, so the
        // bounds below also show that ReadClock counts from that same epoch.
        const double before =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        const double a = ReadClock();
        const double b = ReadClock();
        // Two readings in quick succession may be equal (a clock of 100 ns steps), never less.
        QVERIFY(b >= a);
        QVERIFY(a >= before);
        QVERIFY(b - before < 1.0);
        // After a known wait, told by the system's steady clock, the clock has gone on by that
        // wait (less a step of either clock).
        const auto start = std::chrono::steady_clock::now();
        // The loop tests the elapsed time itself, so the wait is at least 20 ms however long the
        // single sleeps turn out.
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const double c = ReadClock();
        // b was read before the wait began, so c - b covers all of it. The lower bound allows 1 ms
        // for clock steps, the wide upper one a busy machine.
        QVERIFY2(c - b >= 0.019 && c - b < 5.0, qPrintable(QString::number(c - b)));
    }
};

// Creates a QCoreApplication without the GUI, which is enough as no widget is made here.
QTEST_GUILESS_MAIN(RunStateTest)
#include "tst_run_state.moc"
