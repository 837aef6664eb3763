#include "app/main_window.h"

#include <cstdio>

#include "app/results_chart.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "resources/templates.h"
#include "storage/load_results.h"
#include "storage/save_results.h"
#include "test/test_run.h"

namespace {
constexpr int kFileNameEdit = 100;
constexpr int kDirectoryList = 103;
constexpr int kRunTest = 130;
constexpr int kSave = 131;
constexpr int kKeyEdit = 132;
constexpr int kLoad = 134;
constexpr int kQuit = 200;
constexpr int kAllNumbers = 105;
constexpr int kEvenNumbers = 106;
constexpr int kOddNumbers = 107;
}  // namespace

TMainWindow::TMainWindow(const TEdition& edition)
    : TDialog(nullptr, *edition.mainTemplate),
      edition_(edition),
      StartPattern("*.tbl"),
      GridPen(CreatePen(PS_SOLID, 1, RGB(0x60, 0x60, 0x60))),
      PanelBrush(CreateSolidBrush(RGB(0xE0, 0xE0, 0xE0))),
      ChartBrush(CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0))),
      FramePen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0))),
      CurvePen(CreatePen(PS_SOLID, 1, RGB(255, 0, 0))),
      panel_(*this, StartPattern) {
    for (int id : edition_.digitEditIds) {
        digitEdits_.push_back(new TDigitEdit(this, id, edition_.digitRules));
    }
    edition_.setRunDefaults();
    TestRun.ScreenDC = CreateDisplayDC();
    if (edition_.screenInvertingFromStart) TestRun.ScreenDC->SetROP2(R2_NOT);
}

TMainWindow::~TMainWindow() {
    DeleteObject(GridPen);
    DeleteObject(PanelBrush);
    DeleteObject(ChartBrush);
    DeleteObject(FramePen);
    DeleteObject(CurvePen);
    DeleteDC(TestRun.ScreenDC);
    TestRun.ScreenDC = nullptr;
}

const char* TMainWindow::GetClassName() const { return kMainWindowClass; }

void TMainWindow::GetWindowClass(TWindowClass& windowClass) const {
    TDialog::GetWindowClass(windowClass);
    windowClass.icon = &MAIN_ICON;
}

void TMainWindow::SetupWindow() {
    TDialog::SetupWindow();
    Item(kFileNameEdit).LimitText(79);
    for (int id : edition_.checkedAtStart) Item(id).SetCheck(BF_CHECKED);
    for (TDigitEdit* edit : digitEdits_) edit->SetText("0");
    const CalendarDate today = GetDate();
    char key[40];
    std::snprintf(key, sizeof key, "%d/%d/%d", today.day, today.month, today.year);
    Item(kKeyEdit).SetText(key);
    panel_.Setup();
    ShowAboutBox();
}

void TMainWindow::ShowAboutBox() { ExecDialog(new TDialog(this, ABOUT)); }

std::int32_t TMainWindow::DigitValue(int id) const {
    for (const TDigitEdit* edit : digitEdits_) {
        if (edit->Id() == id) return edit->GetValue();
    }
    return 0;
}

void TMainWindow::InvalidateResultsPanel() {
    TRect panel = GetClientRect();
    panel.top = panel.top + (panel.bottom - panel.top) / 2;
    InvalidateRect(&panel, false);
}

void TMainWindow::ClickRadio(const std::vector<int>& group, int id) {
    for (int member : group) Item(member).SetCheck(member == id ? BF_CHECKED : BF_UNCHECKED);
    if (id == kAllNumbers || id == kEvenNumbers || id == kOddNumbers) {
        TestRun.Step = id == kAllNumbers ? 1 : 2;
        TestRun.EndNumber = id == kEvenNumbers ? 98 : 99;
        InvalidateResultsPanel();
    }
}

void TMainWindow::Command(int id, int notification) {
    switch (id) {
        case kFileNameEdit:
            panel_.FileNameChanged(notification);
            return;
        case kDirectoryList:
            panel_.DirListNotify(notification);
            return;
        case kRunTest:
            edition_.runTest(*this);
            return;
        case kSave:
            SaveResults(*this, panel_,
                        edition_.recordsWithCorrection ? RecordLayout::Full : RecordLayout::Basic);
            return;
        case kLoad:
            LoadResults(*this,
                        edition_.recordsWithCorrection ? RecordLayout::Full : RecordLayout::Basic);
            return;
        case kQuit:
            DestroyWindow();
            return;
        default:
            break;
    }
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
            box.SetCheck(1 - box.GetCheck());
            return;
        }
    }
    TDialog::Command(id, notification);
}

void TMainWindow::Paint(TDC& dc) {
    const ChartObjects objects{FramePen, GridPen, CurvePen, PanelBrush, ChartBrush};
    PaintResultsChart(dc, GetClientRect(), TestRun, objects,
                      edition_.chartDividesFirst ? ChartEdition::Full : ChartEdition::Basic);
}
