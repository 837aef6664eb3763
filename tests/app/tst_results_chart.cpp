/*
 * Paints the results chart into a recording device context and checks the calls that it leaves.
 * Describe turns a call into a line of text, so an expected painting is a list of strings and a
 * failure shows the differing call. The order is under test too: panel, frame and middle line,
 * summary, the measure of "X", time scale, grid with labels, and last the curve. Most tests look
 * at one stretch of that order, found from the start, the end or a known call. Pens and brushes
 * are told apart by address, so the objects must live as long as the recorded calls.
 */
#include <QtTest>
#include <cstdlib>
#include <vector>

#include "app/results_chart.h"
#include "recording_dc.h"

// These types travel through QtTest's data columns, a complete run record among them, and so have
// to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(TRect)
Q_DECLARE_METATYPE(ChartEdition)
Q_DECLARE_METATYPE(TPoint)
Q_DECLARE_METATYPE(TTestRun)

namespace {

using Op = RecordingDC::Op;

// A fixed width makes positions that depend on the text measure the same on each machine. The
// scale labels are expected 7 pixels above their lines, the upper one at 256 - 7 = 249.
constexpr int kCharWidth = 7;  // so the X-width is 7

// The main window's five objects, with their colours.
struct Objects {
    TPen frame{PS_SOLID, 1, RGB(0, 0, 0)};
    TPen grid{PS_SOLID, 1, RGB(0x60, 0x60, 0x60)};
    TPen curve{PS_SOLID, 1, RGB(255, 0, 0)};
    TBrush panel{RGB(0xE0, 0xE0, 0xE0)};
    TBrush chart{RGB(0xC0, 0xC0, 0xC0)};
    // The pointers lead to this object's own members, so the result is valid only while this
    // object lives.
    ChartObjects Get() const { return ChartObjects{&frame, &grid, &curve, &panel, &chart}; }
};

// A step of 1 with the end number 99 selects the set 0 to 99. The hit times keep their start value
// of 0.
TTestRun AllNumbers() {
    TTestRun run;
    run.Step = 1;
    run.EndNumber = 99;
    return run;
}

// HitTimes[n] = n: the cumulative label at n is n (n - 1) / 2, the maximum 99.
TTestRun RisingTimes() {
    // The cumulative label leaves out the time of n itself: at 10 it is 0 + 1 + ... + 9 = 45.
    TTestRun run = AllNumbers();
    for (int n = 0; n < 100; ++n) {
        run.HitTimes[n] = n;
    }
    return run;
}

// Keeps the objects together with the context whose recorded calls point at them. Members are
// destroyed in reverse order, so the context goes before the objects. A copy would not do, because
// its calls would still point at the pens and brushes of the first.
struct Painted {
    Objects objects;
    RecordingDC dc{kCharWidth};
};

void Paint(Painted& painted, const TRect& client, const TTestRun& run, ChartEdition edition) {
    PaintResultsChart(painted.dc, client, run, painted.objects.Get(), edition);
}

// Compares addresses and not colours, so another pen of the same colour is "other".
QString PenName(const Objects& objects, const TPen* pen) {
    if (pen == &objects.frame) return "frame";
    if (pen == &objects.grid) return "grid";
    if (pen == &objects.curve) return "curve";
    return pen ? "other" : "none";
}

QString BrushName(const Objects& objects, const TBrush* brush) {
    if (brush == &objects.panel) return "panel";
    if (brush == &objects.chart) return "chart";
    return brush ? "other" : "none";
}

// One call as a line of text; texts are left out when withText is false.
QString Describe(const Objects& objects, const RecordingDC::Call& call, bool withText = true) {
    // What the arguments mean depends on the call: a point for moves, lines and texts, two corners
    // for a rectangle, a single value for the modes.
    const auto& a = call.args;
    switch (call.op) {
        case Op::SelectPen:
            return "pen " + PenName(objects, call.pen);
        case Op::SelectBrush:
            return "brush " + BrushName(objects, call.brush);
        case Op::SetROP2:
            return QString("rop2 %1").arg(a[0]);
        case Op::SetTextAlign:
            return QString("align %1").arg(a[0]);
        case Op::Rectangle:
            return QString("rect %1,%2,%3,%4").arg(a[0]).arg(a[1]).arg(a[2]).arg(a[3]);
        case Op::MoveTo:
            return QString("move %1,%2").arg(a[0]).arg(a[1]);
        case Op::LineTo:
            return QString("line %1,%2").arg(a[0]).arg(a[1]);
        case Op::TextOut:
            // The grid test leaves the words out, as it checks where labels come among the lines;
            // the texts test covers what they say and where they stand.
            return withText ? QString("text %1,%2 '%3'")
                                  .arg(a[0])
                                  .arg(a[1])
                                  .arg(QString::fromStdString(call.text))
                            : QString("text");
        case Op::GetTextExtent:
            return "extent '" + QString::fromStdString(call.text) + "'";
    }
    return "?";
}

QStringList Texts(const Painted& painted) {
    QStringList texts;
    for (const auto& call : painted.dc.Calls()) {
        if (call.op == Op::TextOut) texts << Describe(painted.objects, call);
    }
    return texts;
}

// Gives -1 when no such call follows from that index on, which the tests also use to show that a
// call is absent.
int IndexOf(const std::vector<RecordingDC::Call>& calls, Op op, int from = 0) {
    for (int i = from; i < static_cast<int>(calls.size()); ++i) {
        if (calls[i].op == op) return i;
    }
    return -1;
}

const int kTens[] = {10, 20, 30, 40, 50, 60, 70, 80, 90};

}  // namespace

class ResultsChartTest : public QObject {
    Q_OBJECT

  private slots:
    // Panel, frame and middle line come first, with the frame pen, and the curve pen and the
    // text alignment are in force before the first text. Nothing leaves the lower half.
    void panelAndFrame_data() {
        QTest::addColumn<TRect>("client");
        QTest::addColumn<ChartEdition>("edition");
        QTest::addColumn<QStringList>("start");

        // The middle line halves the chart and drops the half pixel: (256 + 375) / 2 = 315 here,
        // and (257 + 375) / 2 = 316 for the basic edition below.
        QTest::newRow("full 600x400")
            << TRect{0, 0, 600, 400} << ChartEdition::Full
            << QStringList{"pen frame",    "brush panel",         "rect 0,200,600,400",
                           "brush chart",  "rect 60,256,590,375", "move 60,315",
                           "line 590,315", "pen curve",           "align 6"};
        QTest::newRow("basic 600x400")
            << TRect{0, 0, 600, 400} << ChartEdition::Basic
            << QStringList{"pen frame",    "brush panel",         "rect 0,200,600,400",
                           "brush chart",  "rect 60,257,590,375", "move 60,316",
                           "line 590,316", "pen curve",           "align 6"};
        QTest::newRow("full 500x360")
            << TRect{0, 0, 500, 360} << ChartEdition::Full
            << QStringList{"pen frame",    "brush panel",         "rect 0,180,500,360",
                           "brush chart",  "rect 50,230,472,334", "move 50,282",
                           "line 472,282", "pen curve",           "align 6"};
        QTest::newRow("basic 500x360")
            << TRect{0, 0, 500, 360} << ChartEdition::Basic
            << QStringList{"pen frame",    "brush panel",         "rect 0,180,500,360",
                           "brush chart",  "rect 50,231,491,337", "move 50,284",
                           "line 491,284", "pen curve",           "align 6"};
    }
    void panelAndFrame() {
        QFETCH(TRect, client);
        QFETCH(ChartEdition, edition);
        QFETCH(QStringList, start);

        Painted painted;
        Paint(painted, client, RisingTimes(), edition);
        const auto& calls = painted.dc.Calls();

        QStringList first;
        // The second bound keeps the loop inside a painting that is too short; the comparison then
        // reports the missing calls.
        for (int i = 0; i < start.size() && i < static_cast<int>(calls.size()); ++i) {
            first << Describe(painted.objects, calls[i]);
        }
        QCOMPARE(first, start);
        // These nine calls are all that comes before the first text. The alignment is set once and
        // holds for every text, and the mix mode is left alone.
        QCOMPARE(IndexOf(calls, Op::TextOut), static_cast<int>(start.size()));
        QCOMPARE(IndexOf(calls, Op::SetTextAlign, start.size()), -1);
        QCOMPARE(IndexOf(calls, Op::SetROP2), -1);

        // Half of the bottom is the panel's top because the client areas in these rows start at 0.
        const int panelTop = client.bottom / 2;
        for (const auto& call : calls) {
            if (call.op == Op::MoveTo || call.op == Op::LineTo || call.op == Op::TextOut ||
                call.op == Op::Rectangle) {
                const QString what = Describe(painted.objects, call);
                QVERIFY2(call.args[0] >= client.left && call.args[0] <= client.right,
                         qPrintable(what));
                QVERIFY2(call.args[1] >= panelTop && call.args[1] <= client.bottom,
                         qPrintable(what));
            }
        }
    }

    // Every text and where it goes, in the order drawn: the summary, the time scale, then the
    // number and cumulative labels of each tenth line.
    void texts_data() {
        QTest::addColumn<TRect>("client");
        QTest::addColumn<ChartEdition>("edition");
        QTest::addColumn<TTestRun>("run");
        QTest::addColumn<QStringList>("summary");
        QTest::addColumn<QStringList>("scale");
        QTest::addColumn<QList<int>>("tenthX");
        QTest::addColumn<int>("numberY");
        QTest::addColumn<int>("cumulativeY");
        QTest::addColumn<QStringList>("cumulative");

        // The x of 10, 20 and so on to 90 in a chart from 60 to 590, written out: 2 * 53.54 =
        // 107.07, so 20 is at 167.
        const QList<int> x600{114, 167, 221, 274, 328, 381, 435, 488, 542};
        const QStringList zeros(9, "  0.0");
        const QStringList rising{" 45.0",  "190.0",  "435.0",  "780.0", "1225.0",
                                 "1770.0", "2415.0", "3160.0", "4005.0"};

        // Without times the maximum is 0 and so is its half, hence two equal scale labels.
        QTest::newRow("empty full 600x400")
            << TRect{0, 0, 600, 400} << ChartEdition::Full << AllNumbers()
            << QStringList{"text 300,202 'Tiempo total =    0: 0.0  Tiempo corregido =    0: 0.0 "
                           "Correción:    0: 0.0'",
                           "text 300,220 'Tarea preliminar =    0: 0.0'"}
            << QStringList{"text 30,249 ' 0.0'", "text 30,308 ' 0.0'"} << x600 << 377 << 234
            << zeros;
        // The basic edition shows the total alone, without the corrected time, the correction and
        // the practice line.
        QTest::newRow("empty basic 600x400")
            << TRect{0, 0, 600, 400} << ChartEdition::Basic << AllNumbers()
            << QStringList{"text 300,202 'Tiempo total =    0: 0.0'"}
            << QStringList{"text 30,250 ' 0.0'", "text 30,309 ' 0.0'"} << x600 << 377 << 235
            << zeros;

        TTestRun timed = RisingTimes();  // 4950 s in all
        timed.Correction = 10;
        timed.PracticeTime = 12.5;
        // 4950 s are 82 minutes and 30 s, and less the correction of 10 s they are 82:20.0. The
        // scale names the maximum, 99.0, and its half, 49.5.
        QTest::newRow("rising full 500x360")
            << TRect{0, 0, 500, 360} << ChartEdition::Full << timed
            << QStringList{"text 250,182 'Tiempo total =   82:30.0  Tiempo corregido =   82:20.0 "
                           "Correción:    0:10.0'",
                           "text 250,200 'Tarea preliminar =    0:12.5'"}
            << QStringList{"text 25,223 '99.0'", "text 25,275 '49.5'"}
            << QList<int>{93, 135, 178, 221, 263, 306, 348, 391, 434} << 336 << 208 << rising;
        QTest::newRow("rising basic 500x360")
            << TRect{0, 0, 500, 360} << ChartEdition::Basic << timed
            << QStringList{"text 250,182 'Tiempo total =   82:30.0'"}
            << QStringList{"text 25,224 '99.0'", "text 25,277 '49.5'"}
            << QList<int>{95, 139, 184, 228, 273, 317, 362, 406, 451} << 339 << 209 << rising;
    }
    void texts() {
        QFETCH(TRect, client);
        QFETCH(ChartEdition, edition);
        QFETCH(TTestRun, run);
        QFETCH(QStringList, summary);
        QFETCH(QStringList, scale);
        QFETCH(QList<int>, tenthX);
        QFETCH(int, numberY);
        QFETCH(int, cumulativeY);
        QFETCH(QStringList, cumulative);

        QStringList expected = summary + scale;
        // Each tenth has its number below the chart and then, above the chart, the sum of the
        // times before it.
        for (int i = 0; i < 9; ++i) {
            expected
                << QString("text %1,%2 '%3'").arg(tenthX[i]).arg(numberY).arg(kTens[i])
                << QString("text %1,%2 '%3'").arg(tenthX[i]).arg(cumulativeY).arg(cumulative[i]);
        }
        Painted painted;
        Paint(painted, client, run, edition);
        QCOMPARE(Texts(painted), expected);
    }

    // The summary lines for the times the examiner sees most, negative corrected times too.
    void summary_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("correction");
        QTest::addColumn<ChartEdition>("edition");
        QTest::addColumn<QString>("line");

        QTest::newRow("125.34 less 10")
            << 125.34 << 10.0 << ChartEdition::Full
            << "Tiempo total =    2: 5.3  Tiempo corregido =    1:55.3 Correción:    0:10.0";
        // 35 - 100 = -65 s. The corrected time writes its seconds without a sign, so the minus
        // stands at the minutes alone.
        QTest::newRow("corrected -65")
            << 35.0 << 100.0 << ChartEdition::Full
            << "Tiempo total =    0:35.0  Tiempo corregido =   -1: 5.0 Correción:    1:40.0";
        // 20 - 50 = -30 s has no full minute to carry the sign, so the text reads the same as for
        // 30 s.
        QTest::newRow("corrected -30")
            << 20.0 << 50.0 << ChartEdition::Full
            << "Tiempo total =    0:20.0  Tiempo corregido =    0:30.0 Correción:    0:50.0";
        // A correction below 0 adds time, 20 + 5 = 25 s. Unlike the corrected time, the correction
        // keeps the sign in its seconds.
        QTest::newRow("negative correction")
            << 20.0 << -5.0 << ChartEdition::Full
            << "Tiempo total =    0:20.0  Tiempo corregido =    0:25.0 Correción:    0:-5.0";
        QTest::newRow("basic ignores the correction")
            << 125.34 << 10.0 << ChartEdition::Basic << "Tiempo total =    2: 5.3";
    }
    void summary() {
        QFETCH(double, total);
        QFETCH(double, correction);
        QFETCH(ChartEdition, edition);
        QFETCH(QString, line);

        TTestRun run = AllNumbers();
        // One number holds the entire total, so adding up the zeros of the others brings in no
        // rounding error.
        run.HitTimes[37] = total;
        run.Correction = correction;
        Painted painted;
        Paint(painted, TRect{0, 0, 600, 400}, run, edition);
        const QStringList texts = Texts(painted);
        QVERIFY(!texts.isEmpty());
        QCOMPARE(texts.first(), "text 300,202 '" + line + "'");
    }

    // After the scale: a grey line at each even number; at each tenth number its two labels and
    // the same line again in black. Nothing at the odd numbers, nothing at 99.
    void grid() {
        Painted painted;
        const TRect client{0, 0, 600, 400};
        Paint(painted, client, RisingTimes(), ChartEdition::Full);
        const auto& calls = painted.dc.Calls();
        const TRect chart = ChartRect(client, ChartEdition::Full);

        QStringList expected;
        for (int n = 2; n <= 98; n += 2) {
            const int x = NumberToX(chart, n);
            // The grid pen has to be selected again for each even number, because a tenth leaves
            // the frame pen selected.
            expected << "pen grid" << QString("move %1,256").arg(x)
                     << QString("line %1,375").arg(x);
            // A tenth is drawn in grey first and then drawn over in black, with its two labels
            // between the lines.
            if (n % 10 == 0) {
                expected << "text"
                         << "text"
                         << "pen frame" << QString("move %1,256").arg(x)
                         << QString("line %1,375").arg(x);
            }
        }
        // The grid begins after the measure of "X" and the two scale texts, and ends before
        // the curve's move.
        const int extent = IndexOf(calls, Op::GetTextExtent);
        QVERIFY(extent > 0);
        QCOMPARE(Describe(painted.objects, calls[extent]), "extent 'X'");
        // The measure and the two scale texts are three calls, so the grid starts at extent + 3.
        // The loop reads from the first scale text to one call past the grid, which must be the
        // curve's move.
        const int gridStart = extent + 3;
        QStringList drawn;
        for (int i = extent + 1;
             i < gridStart + expected.size() + 1 && i < static_cast<int>(calls.size()); ++i) {
            drawn << Describe(painted.objects, calls[i], false);
        }
        // HitTimes[0] is 0, so the curve starts on the left edge at the zero line, 373.
        expected = QStringList{"text", "text"} + expected + QStringList{"move 60,373"};
        QCOMPARE(drawn, expected);
    }

    // The curve starts on the left edge at the height of the set's first number and visits the
    // set in ascending order whatever the direction, each segment with the curve pen.
    void curve_data() {
        // Step and end number together name the set: a step of 2 means the even numbers with 98
        // and the odd ones with 99. The sign gives the direction of the run, which must not change
        // the curve.
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("endNumber");
        QTest::addColumn<bool>("timed");
        QTest::addColumn<TPoint>("start");
        QTest::addColumn<TPoint>("firstPoint");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");

        // Timed: HitTimes[n] = n % 5 with 4 s the maximum, so 0 s at y 373 and 1 s at 344.
        QTest::newRow("all") << 1 << 99 << true << TPoint{60, 373} << TPoint{60, 373} << 0 << 99;
        QTest::newRow("all descending")
            << -1 << 99 << true << TPoint{60, 373} << TPoint{60, 373} << 0 << 99;
        QTest::newRow("even") << 2 << 98 << true << TPoint{60, 373} << TPoint{60, 373} << 0 << 98;
        QTest::newRow("even descending")
            << -2 << 98 << true << TPoint{60, 373} << TPoint{60, 373} << 0 << 98;
        // The first odd number is 1, at x 65, so a level piece leads to it from the left edge at
        // its own height, 344.
        QTest::newRow("odd") << 2 << 99 << true << TPoint{60, 344} << TPoint{65, 344} << 1 << 99;
        QTest::newRow("odd descending")
            << -2 << 99 << true << TPoint{60, 344} << TPoint{65, 344} << 1 << 99;
        // With a maximum of 0 the points lie on the bottom edge, 375, and not on the zero line at
        // 373.
        QTest::newRow("empty: on the bottom edge")
            << 1 << 99 << false << TPoint{60, 375} << TPoint{60, 375} << 0 << 99;
        QTest::newRow("empty odd")
            << 2 << 99 << false << TPoint{60, 375} << TPoint{65, 375} << 1 << 99;
    }
    void curve() {
        QFETCH(int, step);
        QFETCH(int, endNumber);
        QFETCH(bool, timed);
        QFETCH(TPoint, start);
        QFETCH(TPoint, firstPoint);
        QFETCH(int, first);
        QFETCH(int, last);

        TTestRun run;
        run.Step = static_cast<std::int16_t>(step);
        run.EndNumber = static_cast<std::int16_t>(endNumber);
        // An untimed row skips the loop and leaves the times at 0. In a timed row neighbouring
        // numbers differ in height, so a point left out or swapped changes the list.
        for (int n = 0; n < 100 && timed; ++n) {
            run.HitTimes[n] = n % 5;
        }
        Painted painted;
        const TRect client{0, 0, 600, 400};
        Paint(painted, client, run, ChartEdition::Full);
        const TRect chart = ChartRect(client, ChartEdition::Full);
        const double maxTime = timed ? 4 : 0;

        // One move, then a pen selection and a line for each number: 1 + 2 * 100 = 201 calls for
        // all numbers, 101 for the 50 even or odd ones.
        QStringList expected{QString("move %1,%2").arg(start.x).arg(start.y)};
        for (int n = first; n <= last; n += std::abs(step)) {
            const int y = TimeToY(chart, maxTime, run.HitTimes[n]);
            QVERIFY(timed || y == 375);
            expected << "pen curve" << QString("line %1,%2").arg(NumberToX(chart, n)).arg(y);
        }
        // The expected points are computed with NumberToX and TimeToY, so this ties the first of
        // them to a value written out by hand. Entry 0 is the move, 1 the pen and 2 the line.
        QCOMPARE(expected.at(2), QString("line %1,%2").arg(firstPoint.x).arg(firstPoint.y));

        const auto& calls = painted.dc.Calls();
        // Guards the subtraction below, which is unsigned and would wrap round for a shorter
        // painting.
        QVERIFY(calls.size() >= static_cast<std::size_t>(expected.size()));
        QStringList drawn;
        // Comparing the tail of the calls also shows that nothing is painted after the curve.
        for (std::size_t i = calls.size() - expected.size(); i < calls.size(); ++i) {
            drawn << Describe(painted.objects, calls[i]);
        }
        QCOMPARE(drawn, expected);
    }

    // Times loaded from a file may lie below 0 or be absurdly large: the curve keeps to the
    // frame, a point below it drawn on its bottom edge.
    void curveStaysInTheFrame_data() {
        QTest::addColumn<double>("odd");
        QTest::addColumn<bool>("onTop");  // else on the bottom edge
        // With 2 s as the maximum, -3 s falls below the zero line and is expected on the bottom
        // edge, 375, while a time of 0 would lie at 373.
        QTest::newRow("a negative time") << -3.0 << false;
        // Scaled to pixels, such a value fits no int, and C++ leaves that conversion undefined, so
        // the limit has to be applied to the floating-point value.
        QTest::newRow("an absurdly negative time") << -1e308 << false;
        // This time becomes the maximum and so lies on the top edge, while the 2 s of the others
        // shrink to nothing beside it and fall on the zero line.
        QTest::newRow("an absurdly large time") << 1e308 << true;
    }
    void curveStaysInTheFrame() {
        QFETCH(double, odd);
        QFETCH(bool, onTop);
        TTestRun run = AllNumbers();
        for (int n = 0; n < 100; ++n) run.HitTimes[n] = 2.0;
        run.HitTimes[37] = odd;
        Painted painted;
        const TRect client{0, 0, 600, 400};
        Paint(painted, client, run, ChartEdition::Full);
        const TRect chart = ChartRect(client, ChartEdition::Full);
        // The curve is painted last: a move to its start, then a line to each point.
        QStringList points;
        for (const auto& call : painted.dc.Calls()) {
            const QString drawn = Describe(painted.objects, call);
            // A move starts a new figure, so at the end the list holds just the lines after the
            // last move, which are the curve's. What is kept of a line is its "x,y" part.
            if (drawn.startsWith("move ")) points.clear();
            if (drawn.startsWith("line ")) points << drawn.mid(5);
        }
        // All numbers are in the set, so a point's index is its number, and points[37] below is
        // the odd time.
        QCOMPARE(points.size(), 100);
        for (const QString& point : points) {
            const int y = point.section(',', 1).toInt();
            QVERIFY2(y >= chart.top && y <= chart.bottom, qPrintable(point));
        }
        QCOMPARE(points[37],
                 QString("%1,%2").arg(NumberToX(chart, 37)).arg(onTop ? chart.top : chart.bottom));
    }

    // A run whose step and end number name no set (as a fresh record has) gets no curve and
    // does not read outside the hit times.
    void noCurveWithoutASet_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("endNumber");
        // A loop that counted on by a step of 0 would not end, so the set has to be refused before
        // the curve is begun.
        QTest::newRow("step 0") << 0 << 99;
        QTest::newRow("nothing set") << 0 << 0;
        // The hit times are numbered 0 to 99, so following this end number would lead beyond them.
        QTest::newRow("end 200") << 1 << 200;
    }
    void noCurveWithoutASet() {
        QFETCH(int, step);
        QFETCH(int, endNumber);
        TTestRun run;
        run.Step = static_cast<std::int16_t>(step);
        run.EndNumber = static_cast<std::int16_t>(endNumber);
        Painted painted;
        Paint(painted, TRect{0, 0, 600, 400}, run, ChartEdition::Full);
        const auto& calls = painted.dc.Calls();
        QVERIFY(!calls.empty());
        // The last call is the grey line at 98.
        QCOMPARE(Describe(painted.objects, calls.back()), "line 585,375");
        // 98 is even but not a tenth, so its line is drawn once, in grey. A curve would have left
        // at least a move after it.
        QCOMPARE(PenName(painted.objects, calls.back().pen), "grid");
    }
};

// The calls go to the recording context and not to a screen, so a core application is enough.
QTEST_GUILESS_MAIN(ResultsChartTest)
#include "tst_results_chart.moc"
