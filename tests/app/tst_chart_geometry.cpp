/*
 * Checks the arithmetic that places the results chart and the fixed-width texts written on it,
 * without drawing anything. QtTest runs a slot once for each row that its _data partner adds, so a
 * new case is a new row and the slots just fetch, call and compare. The expected numbers are
 * written out by hand, so a change in rounding, padding or proportions shows up as a failing row.
 * The chart rectangle of the full 600x400 case serves again as input for the two mapping tests.
 */
#include <QtTest>

#include "app/chart_geometry.h"
#include "app/chart_text_format.h"

// QtTest carries column values through Qt's meta-type system, so the program's own types are
// declared to it here, at global scope.
Q_DECLARE_METATYPE(TRect)
Q_DECLARE_METATYPE(ChartEdition)

class ChartGeometryTest : public QObject {
    Q_OBJECT

  private slots:
    void frame_data() {
        QTest::addColumn<TRect>("client");
        QTest::addColumn<ChartEdition>("edition");
        QTest::addColumn<int>("panelTop");
        QTest::addColumn<TRect>("chart");

        // The panel is the lower half of the client area, 400 / 2 = 200, and the chart lies inside
        // it. The editions differ by one pixel in the chart's top here, and at 500x360 in its
        // right and bottom edges too.
        QTest::newRow("full 600x400")
            << TRect{0, 0, 600, 400} << ChartEdition::Full << 200 << TRect{60, 256, 590, 375};
        QTest::newRow("basic 600x400")
            << TRect{0, 0, 600, 400} << ChartEdition::Basic << 200 << TRect{60, 257, 590, 375};
        QTest::newRow("full 500x360")
            << TRect{0, 0, 500, 360} << ChartEdition::Full << 180 << TRect{50, 230, 472, 334};
        QTest::newRow("basic 500x360")
            << TRect{0, 0, 500, 360} << ChartEdition::Basic << 180 << TRect{50, 231, 491, 337};
        // An odd height: the panel's top drops the half pixel.
        QTest::newRow("full 600x401")
            << TRect{0, 0, 600, 401} << ChartEdition::Full << 200 << TRect{60, 256, 590, 375};
    }
    void frame() {
        QFETCH(TRect, client);
        QFETCH(ChartEdition, edition);
        QFETCH(int, panelTop);
        QFETCH(TRect, chart);

        const ChartFrame frame = ComputeChartFrame(client, edition);
        QCOMPARE(frame.panelTop, panelTop);
        // The separate functions must agree with the combined frame, or parts of the panel would
        // be laid out against different edges.
        QCOMPARE(PanelTop(client), panelTop);
        QCOMPARE(frame.chart.left, chart.left);
        QCOMPARE(frame.chart.top, chart.top);
        QCOMPARE(frame.chart.right, chart.right);
        QCOMPARE(frame.chart.bottom, chart.bottom);
        QVERIFY(ChartRect(client, edition) == chart);
    }

    void numberToX_data() {
        QTest::addColumn<TRect>("chart");
        QTest::addColumn<double>("n");
        QTest::addColumn<int>("x");

        const TRect chart{60, 256, 590, 375};
        QTest::newRow("0 on the left edge") << chart << 0.0 << 60;
        // The 530 pixels of width are shared by 99 steps: 10 * 530 / 99 = 53.5, rounded to 54,
        // gives 60 + 54 = 114.
        QTest::newRow("10") << chart << 10.0 << 114;
        QTest::newRow("1") << chart << 1.0 << 65;
        QTest::newRow("99 on the right edge") << chart << 99.0 << 590;
        // An exact half rounds away from zero, not to the even neighbour.
        QTest::newRow("half 0.5") << TRect{0, 0, 99, 10} << 0.5 << 1;
        QTest::newRow("half 2.5") << TRect{0, 0, 99, 10} << 2.5 << 3;
    }
    void numberToX() {
        QFETCH(TRect, chart);
        QFETCH(double, n);
        QFETCH(int, x);
        QCOMPARE(NumberToX(chart, n), x);
    }

    void timeToY_data() {
        QTest::addColumn<TRect>("chart");
        QTest::addColumn<double>("maxTime");
        QTest::addColumn<double>("t");
        QTest::addColumn<int>("y");

        const TRect chart{60, 256, 590, 375};
        QTest::newRow("max on the top edge") << chart << 4.0 << 4.0 << 256;
        // Zero lies at 373, which leaves 373 - 256 = 117 pixels for 4 s; 117 / 4 = 29.25, so 1 s
        // is at 373 - 29 = 344.
        QTest::newRow("1 s of 4") << chart << 4.0 << 1.0 << 344;
        QTest::newRow("0 s two above the bottom") << chart << 4.0 << 0.0 << 373;
        // A maximum of 0 gives no scale to divide by, so the bottom edge itself is expected, not
        // the zero line at 373.
        QTest::newRow("no time: bottom edge") << chart << 0.0 << 0.0 << 375;
        // 3 pixels for 6 s: 1 s is 0.5 and 5 s is 2.5 pixels above the base line.
        QTest::newRow("half 0.5") << TRect{0, 0, 10, 5} << 6.0 << 1.0 << 2;
        QTest::newRow("half 2.5") << TRect{0, 0, 10, 5} << 6.0 << 5.0 << 0;
    }
    void timeToY() {
        QFETCH(TRect, chart);
        QFETCH(double, maxTime);
        QFETCH(double, t);
        QFETCH(int, y);
        QCOMPARE(TimeToY(chart, maxTime, t), y);
    }

    void formatMinSec_data() {
        QTest::addColumn<double>("t");
        QTest::addColumn<bool>("absoluteSeconds");
        QTest::addColumn<QString>("text");

        QTest::newRow("zero") << 0.0 << false << "   0: 0.0";
        // 125.34 is 2 * 60 + 5.34. Minutes and seconds are each padded on the left to four places.
        QTest::newRow("125.34") << 125.34 << false << "   2: 5.3";
        QTest::newRow("115.34 absolute") << 115.34 << true << "   1:55.3";
        QTest::newRow("10") << 10.0 << false << "   0:10.0";
        QTest::newRow("0.05 rounds up") << 0.05 << false << "   0: 0.1";
        QTest::newRow("-65 absolute") << -65.0 << true << "  -1: 5.0";
        // Minutes are cut towards zero, so -30 s has 0 of them, and with absolute seconds no sign
        // is left in the text.
        QTest::newRow("-30 absolute") << -30.0 << true << "   0:30.0";
        QTest::newRow("-65 signed") << -65.0 << false << "  -1:-5.0";
        QTest::newRow("-10 signed grows") << -10.0 << false << "   0:-10.0";
        QTest::newRow("-0.01 signed") << -0.01 << false << "   0: 0.0";
        QTest::newRow("minutes grow") << 600000.0 << false << "10000: 0.0";
        QTest::newRow("-5 minutes") << -300.0 << false << "  -5: 0.0";
        // The seconds are rounded on their own; nothing carries into the minutes.
        QTest::newRow("59.96") << 59.96 << false << "   0:60.0";
    }
    void formatMinSec() {
        QFETCH(double, t);
        QFETCH(bool, absoluteSeconds);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(FormatMinSec(t, absoluteSeconds)), text);
    }

    void formatOneDecimal_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");

        QTest::newRow("zero scale") << 0.0 << 4 << " 0.0";
        QTest::newRow("zero cumulative") << 0.0 << 5 << "  0.0";
        QTest::newRow("45") << 45.0 << 5 << " 45.0";
        QTest::newRow("grows") << 4005.0 << 5 << "4005.0";
        QTest::newRow("49.5") << 49.5 << 4 << "49.5";
        QTest::newRow("12.46") << 12.46 << 5 << " 12.5";
        // 0.25 is exact in binary and so a true tie; rounding ties to even would give 0.2.
        QTest::newRow("exact half 0.25 away from zero") << 0.25 << 4 << " 0.3";
        QTest::newRow("exact half -1.25 away from zero") << -1.25 << 5 << " -1.3";
        // Rounds to zero, and a negative zero must not show as -0.0.
        QTest::newRow("-0.04 has no sign") << -0.04 << 4 << " 0.0";
        QTest::newRow("-0.5") << -0.5 << 4 << "-0.5";
        QTest::newRow("1e9") << 1e9 << 4 << "1000000000.0";
    }
    void formatOneDecimal() {
        QFETCH(double, x);
        QFETCH(int, width);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(FormatOneDecimal(x, width)), text);
    }

    void formatInteger_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");

        QTest::newRow("7") << 7 << 2 << " 7";
        QTest::newRow("90") << 90 << 2 << "90";
        QTest::newRow("grows") << 100 << 2 << "100";
        QTest::newRow("negative") << -3 << 4 << "  -3";
    }
    void formatInteger() {
        QFETCH(int, k);
        QFETCH(int, width);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(FormatInteger(k, width)), text);
    }
};

// A core application is enough, as no GUI is used. The moc output is included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ChartGeometryTest)
#include "tst_chart_geometry.moc"
