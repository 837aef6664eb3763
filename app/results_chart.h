#pragma once

#include "app/chart_geometry.h"
#include "engine/test_run.h"
#include "platform/base/dc.h"
#include "platform/base/gdi.h"
#include "platform/base/geometry.h"

// The colours of the results panel's five drawing objects.
inline constexpr TColor kFrameColour = RGB(0, 0, 0);
inline constexpr TColor kGridColour = RGB(0x60, 0x60, 0x60);
inline constexpr TColor kCurveColour = RGB(255, 0, 0);
inline constexpr TColor kPanelColour = RGB(0xE0, 0xE0, 0xE0);
inline constexpr TColor kChartColour = RGB(0xC0, 0xC0, 0xC0);

// The five drawing objects of the results panel, owned by the main window.
struct ChartObjects {
    const TPen* framePen = nullptr;      // black: panel, frame, middle line, every tenth line
    const TPen* gridPen = nullptr;       // dark grey: the lines at even numbers
    const TPen* curvePen = nullptr;      // red: the time curve
    const TBrush* panelBrush = nullptr;  // light grey: fill of the panel
    const TBrush* chartBrush = nullptr;  // grey: fill of the chart frame
};

// Paints the results panel, the lower half of the client area, from the hit times, step, end
// number, preliminary time and correction of run: the summary (two lines in the full edition,
// the total time alone in the basic edition), the time scale, the grid with its number and
// cumulative labels, and the curve of the chosen number set. The panel keeps no state and
// paints over itself completely, so it can be drawn on every paint request, also before any
// test. The objects selected at the end stay selected in dc.
void PaintResultsChart(TDC& dc, const TRect& client, const TTestRun& run,
                       const ChartObjects& objects, ChartEdition edition);
