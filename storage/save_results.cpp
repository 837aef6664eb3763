#include "storage/save_results.h"

#include "platform/directory.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "storage/file_panel.h"
#include "test/test_run.h"

namespace {
constexpr int kFileNameEdit = 100;
constexpr int kAppend = 111;
constexpr int kKeyEdit = 132;
constexpr int kFileNameLength = 79;
}  // namespace

void SaveResults(TDialog& window, TFilePanel& panel, RecordLayout layout) {
    // The expanded name is never cut: a cut path would name another file.
    panel.PathText = FullPathName(window.Item(kFileNameEdit).GetText(kFileNameLength));
    const bool overwrite = window.Item(kAppend).GetCheck() != BF_CHECKED;
    const std::string key = window.Item(kKeyEdit).GetText(static_cast<int>(kKeyLength));
    const std::string record = FormatRecord(key, TestRun, layout);
    const SaveOutcome outcome = SaveRecordToFile(panel.PathText, overwrite, record);
    if (outcome.Code != 0) {
        MessageBoxOk(&window, SaveOutcomeText(outcome), "VADOV - Grabar Datos");
    }
}
