/*
 * Invalidates a window's client area from mid-height down; 301 rows from 0 start it at 150.
 */
#include "storage/results_panel.h"

#include "platform/dialogs/window.h"

void InvalidateResultsPanel(TDialog& window) {
    TRect panel = window.GetClientRect();
    panel.top += (panel.bottom - panel.top) / 2;
    window.InvalidateRect(&panel, false);
}
