/*
 * Builds the main window from an Edition and routes its commands: running a test, saving and
 * loading results, and setting the check marks. The number-set buttons write to the shared TestRun
 * and ask for a repaint; Paint then reads TestRun for both the chart and its description in words.
 * The constructor lends TestRun a screen context and the event store, and the destructor takes
 * them back. Since edition_ is a reference, the Edition must outlive the window.
 */
#include "app/main_window.h"

#include <cstdio>

#include "app/chart_description.h"
#include "app/results_chart.h"
#include "engine/test_run.h"
#include "platform/dialogs/application.h"
#include "platform/screen/display_dc.h"
#include "platform/system/clock.h"
#include "resources/main_dialog_ids.h"
#include "resources/templates.h"
#include "storage/load_results.h"
#include "storage/results_panel.h"
#include "storage/save_results.h"

// StartPattern is declared before panel_, so it already holds its text when panel_ is built from
// it.
TMainWindow::TMainWindow(const Edition& edition)
    : TDialog(nullptr, *edition.mainTemplate),
      edition_(edition),
      StartPattern("*.tbl"),
      GridPen(CreatePen(PS_SOLID, 1, kGridColour)),
      PanelBrush(CreateSolidBrush(kPanelColour)),
      ChartBrush(CreateSolidBrush(kChartColour)),
      FramePen(CreatePen(PS_SOLID, 1, kFrameColour)),
      CurvePen(CreatePen(PS_SOLID, 1, kCurveColour)),
      panel_(*this, StartPattern) {
    for (int id : edition_.digitEditIds) {
        digitEdits_.push_back(new TDigitEdit(this, id, edition_.digitRules));
    }
    // The defaults come first, so nothing they write to TestRun can undo the context and events
    // set below.
    edition_.setRunDefaults();
    TestRun.ScreenDC = CreateDisplayDC();
    // R2_NOT inverts the pixels under a shape, so drawing it again erases it.
    if (edition_.screenInvertingFromStart) TestRun.ScreenDC->SetROP2(R2_NOT);
    TestRun.Events = &events_;
}

TMainWindow::~TMainWindow() {
    DeleteObject(GridPen);
    DeleteObject(PanelBrush);
    DeleteObject(ChartBrush);
    DeleteObject(FramePen);
    DeleteObject(CurvePen);
    DeleteDC(TestRun.ScreenDC);
    // TestRun is not part of the window, so its pointers are cleared rather than left on destroyed
    // objects.
    TestRun.ScreenDC = nullptr;
    TestRun.Events = nullptr;
}

const char* TMainWindow::GetClassName() const { return kMainWindowClass; }

void TMainWindow::GetWindowClass(TWindowClass& windowClass) const {
    TDialog::GetWindowClass(windowClass);
    windowClass.icon = &MAIN_ICON;
}

void TMainWindow::SetupWindow() {
    TDialog::SetupWindow();
    Item(ID_FILE_NAME).LimitText(79);
    for (int id : edition_.checkedAtStart) Item(id).SetCheck(BF_CHECKED);
    for (TDigitEdit* edit : digitEdits_) edit->SetText("0");
    const CalendarDate today = GetDate();
    char key[40];
    // No zero padding: day 5 of month 3 starts the key with "5/3/".
    std::snprintf(key, sizeof key, "%d/%d/%d", today.day, today.month, today.year);
    Item(ID_KEY).SetText(key);
    panel_.Setup();
    ShowAboutBox();
}

void TMainWindow::ShowAboutBox() { ExecDialog(new TDialog(this, ABOUT)); }

// An id that is not among the edition's number edits reads as 0.
std::int32_t TMainWindow::DigitValue(int id) const {
    for (const TDigitEdit* edit : digitEdits_) {
        if (edit->Id() == id) return edit->GetValue();
    }
    return 0;
}

void TMainWindow::ClickRadio(const std::vector<int>& group, int id) {
    for (int member : group) Item(member).SetCheck(member == id ? BF_CHECKED : BF_UNCHECKED);
    if (id == ID_ALL_NUMBERS || id == ID_EVEN_NUMBERS || id == ID_ODD_NUMBERS) {
        // The chart starts its curve at Step + EndNumber - 100: 1 + 99 gives 0 for all numbers, 2
        // + 98 gives 0 for even, 2 + 99 gives 1 for odd.
        TestRun.Step = id == ID_ALL_NUMBERS ? 1 : 2;
        TestRun.EndNumber = id == ID_EVEN_NUMBERS ? 98 : 99;
        InvalidateResultsPanel(*this);
    }
}

void TMainWindow::Command(int id, int notification) {
    switch (id) {
        case ID_FILE_NAME:
            panel_.FileNameChanged(notification);
            return;
        case ID_DIRECTORY_LIST:
            panel_.DirListNotify(notification);
            return;
        case ID_RUN_TEST:
            edition_.runTest(*this);
            return;
        case ID_SAVE:
            SaveResults(*this, panel_,
                        edition_.recordsWithCorrection ? RecordLayout::Full : RecordLayout::Basic);
            return;
        case ID_LOAD:
            LoadResults(*this,
                        edition_.recordsWithCorrection ? RecordLayout::Full : RecordLayout::Basic);
            return;
        case ID_QUIT:
            DestroyWindow();
            return;
        default:
            break;
    }
    // Radio groups are searched before toggles, and an id found in neither goes to the base class.
    for (const auto& group : edition_.radioGroups) {
        for (int member : group) {
            if (member == id) {
                ClickRadio(group, id);
                return;
            }
        }
    }
    for (int toggle : edition_.toggles) {
        if (toggle == id) {
            TControl& box = Item(id);
            // Swaps 0 and 1, so it suits two-state boxes only.
            box.SetCheck(1 - box.GetCheck());
            return;
        }
    }
    TDialog::Command(id, notification);
}

void TMainWindow::Paint(TDC& dc) {
    const ChartObjects objects{FramePen, GridPen, CurvePen, PanelBrush, ChartBrush};
    const TRect client = GetClientRect();
    const ChartEdition edition =
        edition_.chartDividesFirst ? ChartEdition::Full : ChartEdition::Basic;
    PaintResultsChart(dc, client, TestRun, objects, edition);
    // What was just drawn, in words: the chart has no other text alternative.
    const TRect panel{client.left, ComputeChartFrame(client, edition).panelTop, client.right,
                      client.bottom};
    // The same client and edition as in the painting give the same panel top, so the described
    // area matches the drawn one.
    DescribeArea(panel, "Gráfico de resultados", ChartDescription(TestRun, edition));
}
