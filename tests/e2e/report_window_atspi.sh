#!/usr/bin/env bash
# The report window read as a screen reader reads it, under a window manager: the window, its
# menu opened by its key (Alt+A), and the dialogs it opens (opening files, saving a PDF,
# printing, with a print server of the test's own) each have the role of a window and a
# Spanish name, every control and menu entry a Spanish name with its role, every edit the
# caption it is labelled by, and no text is one of Qt's English defaults. Nothing is printed.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/cups_lib.sh"
. "$(dirname "$0")/report_window_lib.sh"
. "$(dirname "$0")/atspi_lib.sh"
ATSPI_APP="Informes de Vadov"
export HOME="$WORK/home"
mkdir -p "$HOME"
start_atspi_desktop
trap 'stop_cups; kill "$ATSPI_PID" 2>/dev/null || true; kill "$WM_PID" 2>/dev/null || true; cleanup' EXIT
start_cups

# Two records of the program and a line of another one, which the warnings list.
write_results "$WORK/garcia.tbl" "García Pérez" 1 "Gómez Ana" 2
printf 'otra cosa\r\n' >>"$WORK/garcia.tbl"
open_report_window garcia.tbl
walk wait frame '^Informes de Vadov$'
check_windows "ventana de informes" "frame|Informes de Vadov|" "menu bar||" "menu item|Archivo|" \
    "label|Filtrar por clave:|" "text|Filtrar por clave|comienzo de la clave|etiqueta=Filtrar por clave:" \
    "table|Registros|" "table column header|Clave|" "table column header|Errores|" \
    "table cell|García Pérez|" "table cell|no consta|" "label|Zoom:|" "combo box|Ajustar a la ventana|" \
    "filler|Página tal como se imprime|" "|Vista previa de la página|Página del registro 1" \
    "label|Avisos:|" "list|Avisos|" "list item|garcia.tbl: registro 3: no es un registro de VADOV" \
    "label|3 de 3 registros, de 1 ficheros|"
shot() { import -window root "$SHOTS/atspi-$1.png"; }
shot ventana

# The menu, by its key as a keyboard user opens it: each entry named, with the role of one.
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key alt+a
wait_read "menú Archivo" "menu item|Abrir…|"
check_windows "menú Archivo" "popup menu||" "menu item|Imprimir…|" "menu item|Guardar PDF…|" \
    "menu item|Exportar a Excel…|" "menu item|Exportar CSV…|" "menu item|Salir|"
shot menu
xdotool key Escape Escape
wait_still

# open_dialog <keys> <title>: opens one of the window's dialogs by its keys.
open_dialog() {
    xdotool windowactivate --sync "$win" 2>/dev/null || true
    xdotool key "$1"
    wait_window "^$2\$" >/dev/null
    walk wait dialog "^$2\$"
    wait_still
}
close_dialog() {
    xdotool key Escape
    wait_gone "^$1\$" || fail "el diálogo «$1» no se cierra"
}

# The file dialogs, with their list's dates and types in Spanish (HOME is a folder there).
open_dialog ctrl+o "Abrir ficheros de resultados"
check_windows "abrir" "dialog|Abrir ficheros de resultados|" "label|Ver en:|" \
    "text|Nombre de fichero:||etiqueta=Nombre de fichero:" "table cell|Carpeta|" \
    "table cell|garcia.tbl|" "push button|Abrir|" "push button|Cancelar|" \
    "combo box|Resultados de VADOV (*.tbl *.TBL)|"
shot abrir
close_dialog "Abrir ficheros de resultados"
open_dialog ctrl+s "Guardar PDF"
check_windows "guardar PDF" "dialog|Guardar PDF|" "push button|Guardar|" "combo box|Documento PDF (*.pdf)|"
close_dialog "Guardar PDF"

# The print dialog, with the test's queue, closed without printing.
open_dialog ctrl+p Imprimir
check_windows "imprimir" "dialog|Imprimir|" "VadovPDF" "push button|Imprimir|" "push button|Cancelar|"
shot imprimir
close_dialog Imprimir
sleep 1
[ ! -e "$CUPS_OUT" ] || fail "se ha impreso sin pedirlo"
[ -z "$(lpstat -o 2>/dev/null)" ] || fail "hay trabajos en la cola: $(lpstat -o)"

xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key ctrl+q
wait_exit
echo "bien: la ventana de informes se lee entera en español"
