/*
 * Builds the control runs that both main windows place alike, so a change of place or identifier
 * here alters both.
 */
#include "resources/shared_controls.h"

using K = ControlKind;

// Labels that need no lookup have ID_NONE. In a Windows dialog the key marked by & in a label
// leads to the next control, so "&Fichero:" has to stand right before box 100.
std::vector<ControlTemplate> FilePanelControls() {
    return {
        {K::Text, ID_NONE, "&Fichero:", 107, 15, 36, 10, WS_GROUP},
        {K::Edit, 100, "", 143, 13, 98, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {K::Text, ID_NONE, "Directorio:", 107, 27, 36, 10, WS_GROUP},
        {K::Text, 101, "", 143, 27, 98, 10, WS_GROUP},
        {K::List, 103, "", 107, 51, 64, 43, WS_TABSTOP | LBS_NOTIFY | LBS_SORT},
        {K::Text, ID_NONE, "&Directorios:", 107, 39, 64, 10, WS_GROUP | WS_TABSTOP},
    };
}

std::vector<ControlTemplate> SaveControls() {
    return {
        {K::Radio, 111, "Añadir", 183, 70, 43, 11, 0},
        {K::Radio, 112, "Sobreescribir", 183, 81, 54, 11, 0},
        {K::Group, 113, "Destino de los datos", 91, 0, 154, 94, 0},
        {K::Button, 131, "Grabar", 183, 57, 50, 12, WS_TABSTOP},
        {K::Edit, 132, "", 195, 40, 46, 12, WS_TABSTOP},
        {K::Text, 133, "Clave:", 172, 42, 20, 11, 0},
    };
}

// Copies the runs one after another; repeated identifiers are not looked for.
std::vector<ControlTemplate> Joined(std::initializer_list<std::vector<ControlTemplate>> runs) {
    std::vector<ControlTemplate> all;
    for (const auto& run : runs) all.insert(all.end(), run.begin(), run.end());
    return all;
}
