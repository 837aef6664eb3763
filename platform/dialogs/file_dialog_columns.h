#pragma once

class QFileDialog;

// Gives the file dialog's list Spanish columns: sizes and dates of modification written by the
// Spanish locale (a whole date and time, "02/01/2027 14:05"), and a date column wide enough for
// them. Qt's own model writes them by the system's locale, English on an English system.
void UseSpanishFileColumns(QFileDialog& dialog);
