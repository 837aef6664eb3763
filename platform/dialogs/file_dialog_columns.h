#pragma once

class QFileDialog;

// Gives the file dialog's list Spanish columns: sizes and dates of modification written by the
// Spanish locale (a whole date and time, "02/01/2027 14:05"), and size and date columns wide
// enough for them, and "Carpeta" as a folder's type. Qt's own model writes them by the system's
// locale, English on an English system, and a folder's type in English always.
void UseSpanishFileColumns(QFileDialog& dialog);
