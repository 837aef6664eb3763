/*
 * Passes one string through two dialogs: fileName goes in as the "*.tbl" pattern and, after IDOK,
 * names the file whose records are listed.
 */
#include "storage/load_results.h"

#include "platform/dialogs/application.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/window.h"
#include "storage/record_dialog.h"
#include "storage/results_panel.h"

void LoadResults(TDialog& window, RecordLayout layout) {
    std::string fileName = "*.tbl";
    if (RunFileOpenDialog(&window, fileName) == IDOK) {
        ExecDialog(new TRecordDialog(&window, fileName, layout));
    }
    InvalidateResultsPanel(window);
}
