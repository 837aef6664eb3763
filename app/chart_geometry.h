#pragma once

#include "platform/base/geometry.h"

// The two programs draw the same chart frame with a different rounding: the full edition
// divides before it multiplies, the basic edition multiplies before it divides.
enum class ChartEdition { Full, Basic };

// Where the results panel and the chart frame lie in the main window's client area.
struct ChartFrame {
    int panelTop = 0;
    TRect chart;
    bool operator==(const ChartFrame&) const = default;
};

// Top edge of the results panel: the middle of the client area.
int PanelTop(const TRect& client);
// The chart frame inside the panel.
TRect ChartRect(const TRect& client, ChartEdition edition);
ChartFrame ComputeChartFrame(const TRect& client, ChartEdition edition);

// Number 0..99 to x: 0 on the frame's left edge, 99 on its right edge.
int NumberToX(const TRect& chart, double n);
// Time in seconds to y: maxTime on the frame's top edge, 0 s two pixels above its bottom edge;
// with maxTime 0 every time lies on the bottom edge.
int TimeToY(const TRect& chart, double maxTime, double t);
