/*
 * Describes the basic edition's main window, with the same shared runs as the full one but its own
 * places and identifiers from 201 on.
 */
#include "resources/shared_controls.h"
#include "resources/templates.h"

using K = ControlKind;

// Name and class equal the full edition's, so they do not tell the two apart. Nor do the numbers:
// 206 is the "Tachar números" box here and a line choice there. The shared group ends at y 94,
// which is why "Distractor" starts at 97 and the buttons at 124.
const DialogTemplate MAIN_DIALOG_BASIC{
    "MAIN_DIALOG",
    "Vadov",
    kMainWindowClass,
    47,
    33,
    248,
    301,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME,
    "Helv",
    8,
    Joined({
        FilePanelControls(),
        {
            {K::Button, 130, "Hacer Test", 45, 124, 56, 14, WS_TABSTOP},
            {K::Button, 200, "Salir", 105, 124, 50, 14, WS_TABSTOP},
            {K::Radio, 105, "Todos los números", 11, 13, 74, 12, 0},
            {K::Radio, 106, "Sólo los pares", 11, 25, 74, 12, 0},
            {K::Radio, 107, "Sólo los impares", 11, 37, 71, 14, 0},
            {K::Radio, 108, "Incrementando", 11, 53, 60, 12, 0},
            {K::Radio, 109, "Decrementando", 11, 65, 62, 12, 0},
            {K::Group, 110, "Modalidad", 1, 0, 89, 94, 0},
        },
        SaveControls(),
        {
            {K::Button, 134, "Cargar", 159, 124, 50, 14, WS_TABSTOP},
            {K::Group, 201, "Distractor", 1, 97, 243, 23, 0},
            {K::Radio, 202, "Vertical", 10, 106, 40, 12, 0},
            {K::Radio, 203, "Horizontal", 48, 106, 49, 12, 0},
            {K::Radio, 204, "Aleatoria", 95, 106, 45, 13, 0},
            {K::Radio, 205, "Ninguna", 136, 106, 39, 12, 0},
            {K::Check, 206, "Tachar números", 10, 79, 72, 12, WS_TABSTOP},
            {K::Edit, 207, "", 221, 105, 21, 12, WS_TABSTOP},
            {K::Text, 208, "Metrónomo", 180, 106, 39, 12, 0},
        },
    }),
};
