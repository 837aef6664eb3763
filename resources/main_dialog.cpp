/*
 * Describes the full edition's main window as data. Its own controls are joined with the two
 * shared runs, and the order of the runs is the order of the controls in the template. The
 * identifiers are those of MainDialogId and FullDialogId.
 */
#include "resources/shared_controls.h"
#include "resources/templates.h"

using K = ControlKind;

// The shared runs bring fixed coordinates that the groups here must leave free: "Modalidad" ends
// at x 90, the shared group covers 91 to 245, and "Distracción" starts at 246. Joined runs at
// program start, so code that initializes other global objects must not count on this template
// being filled.
const DialogTemplate MAIN_DIALOG{
    "MAIN_DIALOG",
    "Vadov",
    kMainWindowClass,
    11,
    38,
    344,
    244,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME,
    "Helv",
    8,
    Joined({
        FilePanelControls(),
        {
            {K::Button, 130, "Hacer Test", 92, 97, 50, 14, WS_TABSTOP},
            {K::Button, 200, "Salir", 145, 97, 45, 14, WS_TABSTOP},
            {K::Radio, 105, "Todos los números", 11, 11, 74, 12, 0},
            {K::Radio, 106, "Sólo los pares", 11, 23, 74, 12, 0},
            {K::Radio, 107, "Sólo los impares", 11, 35, 71, 14, 0},
            {K::Radio, 108, "Incrementando", 10, 53, 60, 12, 0},
            {K::Radio, 109, "Decrementando", 10, 65, 62, 12, 0},
            {K::Group, 110, "Modalidad", 1, 0, 89, 110, 0},
        },
        SaveControls(),
        {
            {K::Button, 134, "Cargar", 194, 97, 50, 14, WS_TABSTOP},
            {K::Check, 201, "Tachar números", 10, 81, 72, 12, WS_TABSTOP},
            {K::Group, 202, "Distracción", 246, 0, 96, 110, 0},
            {K::Radio, 203, "Linea vertical", 251, 13, 90, 12, 0},
            {K::Radio, 204, "Linea horizontal", 251, 24, 89, 12, 0},
            {K::Radio, 205, "Sin linea", 251, 47, 90, 11, 0},
            {K::Radio, 206, "Linea aleatoria", 251, 35, 88, 12, 0},
            {K::Text, 207, "Aleatorizar (s)", 249, 64, 64, 11, 0},
            {K::Edit, 208, "", 315, 62, 25, 12, WS_TABSTOP},
            {K::Text, 209, "Metrónomo (ms)", 249, 75, 64, 11, 0},
            {K::Edit, 210, "", 315, 73, 25, 12, WS_TABSTOP},
            {K::Text, 211, "Tiempo máximo (s)", 249, 86, 64, 11, 0},
            {K::Edit, 212, "", 315, 84, 25, 12, WS_TABSTOP},
            {K::Check, 213, "Tarea preliminar", 10, 94, 75, 12, WS_TABSTOP},
        },
    }),
};
