#pragma once

class TDialog;

// Marks the results panel, the lower half of a main window's client area, for repainting
// without erasing.
void InvalidateResultsPanel(TDialog& window);
