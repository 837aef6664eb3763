#pragma once

#include <array>
#include <cstdint>

#include "platform/dialogs/window.h"

// One cell of the grid: a push button carrying a number, which counts when it receives the
// input focus from the subject.
class TCellButton : public TButton {
  public:
    TCellButton(TDialog* parent, int id, std::int16_t number);
    void WMSetFocus(FocusCause cause) override;

    std::int16_t Number;
    bool Crossed;
};

// How a grid answers a hit: in the full edition a hit beeps like a miss.
struct GridRules {
    bool beepOnHit = true;
};

// The 10 x 10 grid the subject works on, on the template VADOV.
class TGridDialog : public TDialog {
  public:
    explicit TGridDialog(TDialog* owner, GridRules rules = {});
    void SetupWindow() override;
    // The cells' click notifications are not answered; only Close ends the grid.
    void Command(int id, int notification) override;

    void FillGrid();
    const GridRules& Rules() const { return rules_; }

    // Cells[i] is bound to the button CellId(i), for i = 1..100; Cells[0] is unused.
    std::array<TCellButton*, 101> Cells{};

  private:
    GridRules rules_;
};
