#include "storage/record_dialog.h"

#include "platform/message_box.h"
#include "resources/templates.h"
#include "storage/io_error_text.h"
#include "storage/results_panel.h"
#include "test/test_run.h"

namespace {
constexpr int kRecordList = 101;
constexpr int kFileNameText = 105;
}  // namespace

TRecordDialog::TRecordDialog(TDialog* parent, const std::string& fileName, RecordLayout layout)
    : TDialog(parent, ELEGIR), RecordFileName(fileName), layout_(layout) {}

void TRecordDialog::SetupWindow() {
    TDialog::SetupWindow();
    ListRecords();
}

void TRecordDialog::ListRecords() {
    Item(kFileNameText).SetText(RecordFileName);
    std::vector<std::string> texts;
    const int code = ListRecordsInFile(RecordFileName, texts);
    if (code != 0) {
        MessageBoxOk(this, IoErrorText(code), kLoadCaption);
        return;
    }
    Item(kRecordList).ListAddStrings(texts);
}

void TRecordDialog::Command(int id, int notification) {
    if (id == kRecordList) {
        LoadSelectedRecord(notification);
        return;
    }
    TDialog::Command(id, notification);
}

void TRecordDialog::LoadSelectedRecord(int notification) {
    if (notification != LBN_DBLCLK) return;
    const int k = Item(kRecordList).ListGetCurSel();
    if (k < 0) return;
    const int code = ReadRecordFromFile(RecordFileName, k, TestRun, layout_);
    if (code != 0) {
        // The file vanished or cannot be read since it was listed; the run state is unchanged.
        MessageBoxOk(this, IoErrorText(code), kLoadCaption);
        return;
    }
    if (TDialog* owner = Parent()) InvalidateResultsPanel(*owner);
}
