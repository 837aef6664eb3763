/*
 * Chains the file dialog and the record chooser, which opens only after an OK.
 */
#include "storage/load_results.h"

#include "platform/application.h"
#include "platform/file_dialog.h"
#include "platform/window.h"
#include "storage/record_dialog.h"
#include "storage/results_panel.h"

void LoadResults(TDialog& window, RecordLayout layout) {
    // The chooser keeps a reference to this string, so it must outlive that dialog.
    std::string fileName = "*.tbl";
    if (RunFileOpenDialog(&window, fileName) == IDOK) {
        ExecDialog(new TRecordDialog(&window, fileName, layout));
    }
    InvalidateResultsPanel(window);
}
