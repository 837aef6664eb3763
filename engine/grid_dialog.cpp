#include "engine/grid_dialog.h"

#include "engine/grid_numbers.h"
#include "engine/random.h"
#include "engine/test_events.h"
#include "engine/test_run.h"
#include "platform/sound/beep.h"
#include "platform/system/input_time.h"
#include "resources/dialog_ids.h"
#include "resources/templates.h"

TCellButton::TCellButton(TDialog* parent, int id, std::int16_t number)
    : TButton(parent, id), Number(number), Crossed(false) {}

void TCellButton::WMSetFocus(FocusCause cause) {
    // Only a focus the subject gave (a press, the keyboard) counts.
    if (cause == FocusCause::Other) return;
    auto* grid = static_cast<TGridDialog*>(Parent());
    // The press is timed when the subject made it, however late the program came to it.
    const double pressed = InputEventSeconds();
    if (Number != TestRun.NextNumber) {
        MessageBeep(0);
        NotePress(pressed, Number, TestRun.NextNumber, false);
        return;
    }
    const double now = pressed;
    TestRun.HitTimes[TestRun.NextNumber] = now - TestRun.LastHitTime;
    TestRun.LastHitTime = now;
    if (TestRun.CrossOut) {
        SetText("  ");
        SetAccessibleName("tachado");
    }
    Crossed = true;
    TestRun.NextNumber = static_cast<std::int16_t>(TestRun.NextNumber + TestRun.Step);
    if (grid->Rules().beepOnHit) MessageBeep(0);
    // Noted once the hit is timed and answered, so that keeping it delays neither.
    NotePress(now, Number, Number, true);
    if (PastLastNumber(TestRun.NextNumber, TestRun.Step, TestRun.EndNumber)) {
        NoteEvent(EventKind::AllFound, now);
    }
    if (Number == 1 && TestRun.PracticeRunning) {
        NoteEnd(now, EndCause::PracticeDone);
        grid->EndDialog(0);
    }
}

TGridDialog::TGridDialog(TDialog* owner, GridRules rules) : TDialog(owner, VADOV), rules_(rules) {
    for (int i = 1; i <= 100; ++i) Cells[i] = new TCellButton(this, CellId(i), 0);
    // The grid opens with no cell focused: the subject's first press counts.
    KeepFocusOnDialog();
    SetAccessibleName("Cuadrícula de números");
}

// The base class goes first, so that the cells are set up before FillGrid writes their texts.
void TGridDialog::SetupWindow() {
    TDialog::SetupWindow();
    FillGrid();
}

void TGridDialog::Command(int id, int notification) {
    if (id == IDCANCEL) TDialog::Command(id, notification);
}

void TGridDialog::FillGrid() {
    TestRun.LastHitTime = ReadClock();
    NoteEvent(EventKind::GridShown, TestRun.LastHitTime);
    RandomGenerator.SeedFromTimeOfDay();
    CellNumbers numbers{};
    FillNumbers(RandomGenerator, numbers);
    for (int i = 1; i <= 100; ++i) {
        Cells[i]->Number = numbers[i - 1];
        Cells[i]->SetText(CellText(numbers[i - 1], false, false));
    }
}
