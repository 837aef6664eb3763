/*
 * Cuts the filled grid down to its two corner cells and renumbers them.
 */
#include "engine/practice_dialog.h"

void TPracticeDialog::SetupWindow() {
    TGridDialog::SetupWindow();
    for (int i = 2; i <= 99; ++i) Cells[i]->DestroyWindow();
    Cells[1]->Number = 1;
    Cells[1]->SetText("01");
    Cells[100]->Number = 0;
    Cells[100]->SetText("00");
}
