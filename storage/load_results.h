#pragma once

#include "storage/results_format.h"

class TDialog;

// "Cargar": the file-open dialog on "*.tbl", then the record chooser on the chosen file; in
// every case the results panel is repainted afterwards.
void LoadResults(TDialog& window, RecordLayout layout);
