#pragma once

// Identifiers of the controls of the dialogs both editions share.

// The 10 x 10 grid: cell i (1..100) is the push button ID_FIRST_CELL - 1 + i.
inline constexpr int ID_FIRST_CELL = 101;
inline constexpr int CellId(int cell) { return ID_FIRST_CELL - 1 + cell; }

// The record chooser.
enum RecordDialogId {
    ID_RECORD_LIST = 101,
    ID_RECORD_FILE_NAME = 105,  // the name of the file listed
};
