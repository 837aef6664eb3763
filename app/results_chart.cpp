#include "app/results_chart.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/chart_text_format.h"

namespace {

struct HitSummary {
    double totalTime = 0;
    double maxTime = 0;
};

// Both over all 100 numbers, whatever set is shown; the maximum starts from 0 and takes an
// entry only when it is strictly greater.
HitSummary SummariseHits(const TTestRun& run) {
    HitSummary summary;
    for (double t : run.HitTimes) {
        summary.totalTime += t;
        if (t > summary.maxTime) {
            summary.maxTime = t;
        }
    }
    return summary;
}

void DrawSummary(TDC& dc, const TRect& client, int panelTop, const TTestRun& run, double totalTime,
                 ChartEdition edition) {
    const int x = (client.right - client.left) / 2;
    if (edition == ChartEdition::Basic) {
        dc.TextOut(x, panelTop + 2, "Tiempo total = " + FormatMinSec(totalTime));
        return;
    }
    // "Correción" is the word the system has always shown.
    dc.TextOut(x, panelTop + 2,
               "Tiempo total = " + FormatMinSec(totalTime) +
                   "  Tiempo corregido = " + FormatMinSec(totalTime - run.Correction, true) +
                   " Correción: " + FormatMinSec(run.Correction));
    dc.TextOut(x, panelTop + 20, "Tarea preliminar = " + FormatMinSec(run.PracticeTime));
}

void DrawTimeScale(TDC& dc, const TRect& client, const TRect& chart, int middleY, double maxTime) {
    const int x = (chart.left - client.left) / 2 + client.left;
    const int xWidth = dc.GetTextExtent("X").cx;
    dc.TextOut(x, chart.top - xWidth, FormatOneDecimal(maxTime, 4));
    dc.TextOut(x, middleY - xWidth, FormatOneDecimal(maxTime / 2, 4));
}

void DrawVerticalLine(TDC& dc, const TRect& chart, int x) {
    dc.MoveTo(x, chart.top);
    dc.LineTo(x, chart.bottom);
}

// Grey lines at the even numbers; every tenth one is labelled with its number below the frame
// and the time of all numbers below it above the frame, and then drawn again in black.
void DrawGrid(TDC& dc, const TRect& chart, const TTestRun& run, const ChartObjects& objects) {
    for (int n = 2; n <= 98; n += 2) {
        const int x = NumberToX(chart, n);
        dc.SelectPen(objects.gridPen);
        DrawVerticalLine(dc, chart, x);
        if (n % 10 != 0) {
            continue;
        }
        double timeBelow = 0;
        for (int i = 0; i < n; ++i) {
            timeBelow += run.HitTimes[i];
        }
        dc.TextOut(x, chart.bottom + 2, FormatInteger(n, 2));
        dc.TextOut(x, chart.top - 22, FormatOneDecimal(timeBelow, 5));
        dc.SelectPen(objects.framePen);
        DrawVerticalLine(dc, chart, x);
    }
}

// The curve runs in ascending order of number over the chosen set, whatever the direction of
// the test, and starts on the frame's left edge at the height of the set's first number.
void DrawCurve(TDC& dc, const TRect& chart, const TTestRun& run, double maxTime,
               const ChartObjects& objects) {
    const int step = std::abs(static_cast<int>(run.Step));
    const int first = step + run.EndNumber - 100;  // 0 for all and even numbers, 1 for odd
    // The main window only ever sets a step of 1 or 2 with an end of 98 or 99; any other pair
    // would read outside the hit times or never end, and draws no curve.
    if (step == 0 || first < 0 || first > 99) {
        return;
    }
    const int last = std::min<int>(run.EndNumber, 99);
    // A time loaded from a file may lie below 0 or above the scale: it is drawn on the frame's
    // edge, never across the labels or off the panel.
    auto y = [&](double t) {
        return std::clamp(TimeToY(chart, maxTime, t), chart.top, chart.bottom);
    };
    dc.MoveTo(NumberToX(chart, 0), y(run.HitTimes[first]));
    for (int n = first; n <= last; n += step) {
        dc.SelectPen(objects.curvePen);
        dc.LineTo(NumberToX(chart, n), y(run.HitTimes[n]));
    }
}

}  // namespace

void PaintResultsChart(TDC& dc, const TRect& client, const TTestRun& run,
                       const ChartObjects& objects, ChartEdition edition) {
    const ChartFrame frame = ComputeChartFrame(client, edition);
    const TRect& chart = frame.chart;

    dc.SelectPen(objects.framePen);
    dc.SelectBrush(objects.panelBrush);
    dc.Rectangle(client.left, frame.panelTop, client.right, client.bottom);

    dc.SelectBrush(objects.chartBrush);
    dc.Rectangle(chart.left, chart.top, chart.right, chart.bottom);
    const int middleY = (chart.bottom - chart.top) / 2 + chart.top;
    dc.MoveTo(chart.left, middleY);
    dc.LineTo(chart.right, middleY);

    dc.SelectPen(objects.curvePen);
    const HitSummary hits = SummariseHits(run);

    dc.SetTextAlign(TA_CENTER | TA_TOP);
    DrawSummary(dc, client, frame.panelTop, run, hits.totalTime, edition);
    DrawTimeScale(dc, client, chart, middleY, hits.maxTime);
    DrawGrid(dc, chart, run, objects);
    DrawCurve(dc, chart, run, hits.maxTime, objects);
}
