/*
 * Paints a record's results panel off screen and saves it as a picture. PanelPlaceOf derives the
 * client area from the edition's dialog template, PaintPanel draws in those coordinates, and
 * WriteChartPicture shifts them so that the panel alone fills the picture.
 */
#include "report/chart_picture.h"

#include "app/chart_geometry.h"
#include "platform/base/gdi.h"
#include "platform/drawing/picture_dc.h"
#include "platform/files/text_file.h"
#include "report/record_edition.h"

PanelObjects::PanelObjects()
    : gridPen_(CreatePen(PS_SOLID, 1, kGridColour)),
      panelBrush_(CreateSolidBrush(kPanelColour)),
      chartBrush_(CreateSolidBrush(kChartColour)),
      framePen_(CreatePen(PS_SOLID, 1, kFrameColour)),
      curvePen_(CreatePen(PS_SOLID, 1, kCurveColour)) {}

// Objects() hands out these same pointers, so a ChartObjects must not be used once its
// PanelObjects is gone.
PanelObjects::~PanelObjects() {
    DeleteObject(gridPen_);
    DeleteObject(panelBrush_);
    DeleteObject(chartBrush_);
    DeleteObject(framePen_);
    DeleteObject(curvePen_);
}

PanelPlace PanelPlaceOf(const ReportEdition& edition) {
    const TSize size = DialogClientSize(edition.mainTemplate);
    const TRect client{0, 0, size.cx, size.cy};
    return PanelPlace{client, PanelTop(client)};
}

void PaintPanel(TDC& dc, const ReportEdition& edition, const TTestRun& run,
                const ChartObjects& objects) {
    PaintResultsChart(dc, PanelPlaceOf(edition).client, run, objects, edition.chart);
}

SaveOutcome WriteChartPicture(const std::string& path, const ReportEdition& edition,
                              const TTestRun& run) {
    PictureFormat format = PictureFormat::Png;
    PictureFormatOf(path, format);
    const PanelPlace place = PanelPlaceOf(edition);
    PictureDC dc(format, TSize{place.client.right, place.Height()}, edition.mainTemplate);
    const int opened = dc.Open(path);
    if (opened != IoCode::Ok) return SaveOutcome{opened, false};
    // Painting uses window coordinates, so the origin moves up by the panel's top: with panelTop
    // 40, client row 40 lands on picture row 0.
    dc.SetViewportOrg(0, -place.panelTop);
    PanelObjects objects;
    PaintPanel(dc, edition, run, objects.Objects());
    return SaveOutcome{dc.Close(), true};
}
