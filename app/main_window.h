#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/digit_edit.h"
#include "app/edition.h"
#include "engine/test_events.h"
#include "platform/base/gdi.h"
#include "platform/dialogs/window.h"
#include "storage/file_panel.h"

// The program's main window: a modeless dialog of the window class CLASE_VADOV holding every
// control of the program in its upper part and the results chart in its lower half.
class TMainWindow : public TDialog {
  public:
    explicit TMainWindow(const Edition& edition);
    ~TMainWindow() override;

    const char* GetClassName() const override;
    void GetWindowClass(TWindowClass& windowClass) const override;
    void SetupWindow() override;
    void Command(int id, int notification) override;
    void Paint(TDC& dc) override;

    const Edition& CurrentEdition() const { return edition_; }
    // The value of a number edit by its identifier.
    std::int32_t DigitValue(int id) const;
    FilePanel& Panel() { return panel_; }

  private:
    void ClickRadio(const std::vector<int>& group, int id);
    void ShowAboutBox();

    const Edition& edition_;
    const char* StartPattern;
    TPen* GridPen;
    TBrush* PanelBrush;
    TBrush* ChartBrush;
    TPen* FramePen;
    TPen* CurvePen;
    std::vector<TDigitEdit*> digitEdits_;
    FilePanel panel_;
    // The events of the current test, reserved here once so that a test never allocates them.
    TestEvents events_;
};
