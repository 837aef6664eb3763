#pragma once

#include <string>

#include "app/results_chart.h"
#include "engine/test_run.h"
#include "platform/base/dc.h"
#include "platform/base/geometry.h"
#include "report/record_edition.h"
#include "storage/results_format.h"

// The results panel of a record, painted by the main window's own chart code at the size of
// an edition's main window, in its font.

// The five drawing objects of the results panel, in the colours the main window gives them.
class PanelObjects {
  public:
    PanelObjects();
    ~PanelObjects();
    PanelObjects(const PanelObjects&) = delete;
    PanelObjects& operator=(const PanelObjects&) = delete;
    ChartObjects Objects() const {
        return ChartObjects{framePen_, gridPen_, curvePen_, panelBrush_, chartBrush_};
    }

  private:
    TPen* gridPen_;
    TBrush* panelBrush_;
    TBrush* chartBrush_;
    TPen* framePen_;
    TPen* curvePen_;
};

// The main window's client area and the panel's top edge in it.
struct PanelPlace {
    TRect client;
    int panelTop = 0;
    int Height() const { return client.bottom - panelTop; }
};
PanelPlace PanelPlaceOf(const ReportEdition& edition);

// Paints the panel of run in the client coordinates of the edition's main window.
void PaintPanel(TDC& dc, const ReportEdition& edition, const TTestRun& run,
                const ChartObjects& objects);

// Writes the panel alone, as large as it is in the window, as a PNG, SVG or PDF by the path's
// extension.
SaveOutcome WriteChartPicture(const std::string& path, const ReportEdition& edition,
                              const TTestRun& run);
