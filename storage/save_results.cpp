#include "storage/save_results.h"

#include <cstdio>

#include "engine/test_events.h"
#include "engine/test_run.h"
#include "platform/dialogs/busy_wait.h"
#include "platform/dialogs/file_names.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/window.h"
#include "platform/system/clock.h"
#include "resources/main_dialog_ids.h"
#include "storage/events_file.h"
#include "storage/file_panel.h"
#include "storage/io_error_text.h"

namespace {
constexpr int kFileNameLength = 79;

// A save's time as the events file's rows hold it.
std::string saveTimeText() {
    const CalendarDate date = GetDate();
    const TimeOfDay time = GetTimeOfDay();
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%02d", date.year, date.month,
                  date.day, time.hours, time.minutes, time.seconds, time.hundredths);
    return text;
}
}  // namespace

void SaveResults(TDialog& window, FilePanel& panel, RecordLayout layout) {
    // What the box kept of a longer name names another file: a new one, or another's records.
    if (panel.NameCut()) {
        MessageBoxOk(&window, NameCutText(kFileNameLength), "VADOV - Grabar Datos");
        return;
    }
    // The expanded name is never cut: a cut path would name another file.
    panel.PathText = FullPathName(window.Item(ID_FILE_NAME).GetText(kFileNameLength));
    const bool overwrite = window.Item(ID_APPEND).GetCheck() != BF_CHECKED;
    const std::string key = window.Item(ID_KEY).GetText(static_cast<int>(kKeyLength));
    const std::string record = FormatRecord(key, TestRun, layout);
    const std::string events =
        TestRun.Events ? FormatEventsBlock(record, saveTimeText(), TestRun.Events->Events()) : "";
    // The save may wait for another program's lock: the window keeps painting meanwhile.
    SaveOutcome outcome;
    RunWhileBusy([&] { outcome = SaveRecordToFile(panel.PathText, overwrite, record, events); });
    if (outcome.Code != 0 || outcome.EventsCode != 0) {
        MessageBoxOk(&window, SaveOutcomeText(outcome), "VADOV - Grabar Datos");
    } else if (outcome.TookOverLock) {
        MessageBoxOk(&window, TakenOverLockText(), "VADOV - Grabar Datos");
    }
}
