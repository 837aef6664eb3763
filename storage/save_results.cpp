#include "storage/save_results.h"

#include "engine/test_run.h"
#include "platform/dialogs/busy_wait.h"
#include "platform/dialogs/file_names.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/window.h"
#include "resources/main_dialog_ids.h"
#include "storage/file_panel.h"
#include "storage/io_error_text.h"

namespace {
constexpr int kFileNameLength = 79;
}  // namespace

void SaveResults(TDialog& window, FilePanel& panel, RecordLayout layout) {
    // The expanded name is never cut: a cut path would name another file.
    panel.PathText = FullPathName(window.Item(ID_FILE_NAME).GetText(kFileNameLength));
    const bool overwrite = window.Item(ID_APPEND).GetCheck() != BF_CHECKED;
    const std::string key = window.Item(ID_KEY).GetText(static_cast<int>(kKeyLength));
    const std::string record = FormatRecord(key, TestRun, layout);
    // The save may wait for another program's lock: the window keeps painting meanwhile.
    SaveOutcome outcome;
    RunWhileBusy([&] { outcome = SaveRecordToFile(panel.PathText, overwrite, record); });
    if (outcome.Code != 0) {
        MessageBoxOk(&window, SaveOutcomeText(outcome), "VADOV - Grabar Datos");
    } else if (outcome.TookOverLock) {
        MessageBoxOk(&window, TakenOverLockText(), "VADOV - Grabar Datos");
    }
}
