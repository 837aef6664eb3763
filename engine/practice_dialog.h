#pragma once

#include "engine/grid_dialog.h"

// The preliminary task: the grid with only "01" top left and "00" bottom right.
class TPracticeDialog : public TGridDialog {
  public:
    using TGridDialog::TGridDialog;
    void SetupWindow() override;
};
