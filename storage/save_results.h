#pragma once

#include "storage/results_format.h"

class TDialog;
class FilePanel;

// "Grabar": writes the run state as one record to the file named in the file panel, appended
// with "Añadir" (111) or as the file's only line with "Sobreescribir", under the key of the key
// box (132). A failure is shown in a message box captioned "VADOV - Grabar Datos".
void SaveResults(TDialog& window, FilePanel& panel, RecordLayout layout);
