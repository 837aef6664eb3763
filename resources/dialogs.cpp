/*
 * Holds the dialogs shared by both editions as constant data: the about box, the record chooser
 * and the grid of cells. The first two list their controls by hand, while the grid's are computed,
 * so that identifiers and places follow from row and column.
 */
#include "resources/templates.h"

using K = ControlKind;

// The icon is held by address, so this template does not need MAIN_ICON to be initialized first.
const DialogTemplate ABOUT{
    "ABOUT",
    "Tesmira Psicometría",
    nullptr,
    10,
    35,
    139,
    141,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    nullptr,
    0,
    {
        {K::Icon, 101, "MAIN_ICON", 62, 30, 17, 18, 0, &MAIN_ICON},
        {K::CenteredText, 102, "TESMIRA", 45, 14, 45, 10, 0},
        {K::Group, 103, "", 39, 7, 60, 19, 0},
        {K::CenteredText, 104, "© 2026 Tesmira", 12, 54, 119, 12, 0},
        {K::CenteredText, 105, "Tel. 915 550 123", 35, 84, 69, 12, 0},
        {K::CenteredText, 106, "Dic. 2026, Madrid", 33, 96, 79, 11, 0},
        {K::CenteredText, 107, "Ana García Ruiz\nLuis Martín Gil", 23, 64, 97, 18, 0},
        {K::Button, 1, "&Continuar", 44, 111, 56, 23, WS_TABSTOP},
    },
};

// Controls 101 and 105 are those that RecordDialogId names.
const DialogTemplate ELEGIR{
    "ELEGIR",
    "Elección de registro",
    nullptr,
    71,
    35,
    110,
    104,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    nullptr,
    0,
    {
        {K::Text, 104, "Fichero", 5, 2, 32, 9, 0},
        {K::Text, 105, "", 2, 11, 106, 12, 0},
        {K::Button, 2, "Cancelar", 28, 28, 48, 12, WS_TABSTOP},
        {K::List, 101, "", 5, 44, 99, 57, LBS_NOTIFY},
    },
};

namespace {
// The 10 x 10 cells: row r, column c has the identifier 101 + 10 r + c.
std::vector<ControlTemplate> gridCells() {
    // Row 2, column 3 gets identifier 124, which is CellId(24), at x 55 and y 40. Going row by row
    // makes the list follow the cells' numbers.
    std::vector<ControlTemplate> cells;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            cells.push_back(
                {K::Button, 101 + 10 * r + c, "99", 7 + 16 * c, 12 + 14 * r, 12, 12, WS_TABSTOP});
        }
    }
    return cells;
}
}  // namespace

const DialogTemplate VADOV{
    "VADOV",     "Untitled Dialog",
    nullptr,     79,
    27,          169,
    163,         WS_POPUP | WS_BORDER | WS_SYSMENU,
    nullptr,     0,
    gridCells(),
};
