/*
 * Lists the records of one file and loads the one double-clicked; the row index k serves as the
 * record number, so the rows must stay in file order. ListRecords keeps in listed_ the length and
 * digest of the text it saw, and LoadSelectedRecord hands them to the reader, which uses them to
 * tell whether the file has changed.
 */
#include "storage/record_dialog.h"

#include "engine/test_run.h"
#include "platform/dialogs/busy_wait.h"
#include "platform/dialogs/message_box.h"
#include "resources/dialog_ids.h"
#include "resources/templates.h"
#include "storage/io_error_text.h"
#include "storage/results_panel.h"

// RecordFileName is a reference, so the caller's string must outlive the dialog.
TRecordDialog::TRecordDialog(TDialog* parent, const std::string& fileName, RecordLayout layout)
    : TDialog(parent, ELEGIR), RecordFileName(fileName), layout_(layout) {}

void TRecordDialog::SetupWindow() {
    TDialog::SetupWindow();
    ListRecords();
}

void TRecordDialog::ListRecords() {
    Item(ID_RECORD_FILE_NAME).SetPathText(RecordFileName);
    std::vector<std::string> texts;
    int code = 0;
    RunWhileBusy([&] { code = ListRecordsInFile(RecordFileName, texts, &listed_); });
    if (code != 0) {
        MessageBoxOk(this, IoErrorText(code), kLoadCaption);
        return;
    }
    Item(ID_RECORD_LIST).ListAddStrings(texts);
}

void TRecordDialog::Command(int id, int notification) {
    if (id == ID_RECORD_LIST) {
        LoadSelectedRecord(notification);
        return;
    }
    TDialog::Command(id, notification);
}

void TRecordDialog::LoadSelectedRecord(int notification) {
    if (notification != LBN_DBLCLK) return;
    const int k = Item(ID_RECORD_LIST).ListGetCurSel();
    if (k < 0) return;
    int code = 0;
    bool changed = false;
    // Reading into a copy leaves TestRun alone on failure; it starts from TestRun because hit
    // times that the record lacks keep their present values.
    TTestRun run = TestRun;
    RunWhileBusy([&] {
        code = ReadListedRecordFromFile(RecordFileName, k, run, layout_, listed_, changed);
    });
    if (code != 0) {
        // The file vanished or cannot be read since it was listed; the run state is unchanged.
        MessageBoxOk(this, IoErrorText(code), kLoadCaption);
        return;
    }
    if (changed) {
        // Another program replaced or rewrote the file: entry k may be another record now.
        Item(ID_RECORD_LIST).ListClear();
        // This renews listed_ too, so the next double click is compared with the new listing.
        ListRecords();
        MessageBoxOk(this, ChangedSinceListedText(), kLoadCaption);
        return;
    }
    TestRun = run;
    if (TDialog* owner = Parent()) InvalidateResultsPanel(*owner);
}
