#include "app/chart_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// The nearest integer, an exact half rounded away from zero (std::round). Only absurd times
// come near the limit; they are held there, so that adding an edge cannot overflow, and NaN
// counts as 0.
int RoundToPixel(double value) {
    constexpr double limit = 1'000'000'000;
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp(std::round(value), -limit, limit));
}

// (value div divisor) * factor or (value * factor) div divisor; div drops the remainder.
int Scale(int value, int factor, int divisor, ChartEdition edition) {
    if (edition == ChartEdition::Full) {
        return value / divisor * factor;
    }
    return value * factor / divisor;
}

}  // namespace

int PanelTop(const TRect& client) { return (client.bottom - client.top) / 2 + client.top; }

TRect ChartRect(const TRect& client, ChartEdition edition) {
    const int panelTop = PanelTop(client);
    const int h = client.bottom - panelTop;
    const int w = client.right - client.left;
    return TRect{
        .left = Scale(w, 2, 20, edition) + client.left,
        .top = Scale(h, 2, 7, edition) + panelTop,
        .right = Scale(w, 59, 60, edition) + client.left,
        .bottom = Scale(h, 7, 8, edition) + panelTop,
    };
}

ChartFrame ComputeChartFrame(const TRect& client, ChartEdition edition) {
    return ChartFrame{.panelTop = PanelTop(client), .chart = ChartRect(client, edition)};
}

int NumberToX(const TRect& chart, double n) {
    return RoundToPixel(n * (chart.right - chart.left) / 99.0) + chart.left;
}

int TimeToY(const TRect& chart, double maxTime, double t) {
    if (maxTime == 0) {
        return chart.bottom;
    }
    return (chart.bottom - 2) - RoundToPixel(t * (chart.bottom - chart.top - 2) / maxTime);
}
