#!/usr/bin/env bash
# An examiner's first hour, under a window manager (openbox) and read through the
# accessibility tree as a screen reader reads it: every window of the program (the about box,
# the main window, the grid, the message box, the file dialog, the record chooser) has the role
# of a window and a name, every control a Spanish name, every edit the caption it is labelled
# by, and no text is one of Qt's English defaults. On the way, a first save as a newcomer makes
# it: "Añadir" on a new file gives the message, "Sobreescribir" then saves. The chart is an
# element announced as a chart, whose description gives its figures, before and after the
# test. Every control of the main window is found with its role and Spanish name. The buttons
# are pressed and the edits filled through the tree, as a screen reader's user does. Argument:
# the program, vadov or vadov-basic.
source "$(dirname "$0")/lib.sh"
program=$1
. "$(dirname "$0")/atspi_lib.sh"
ATSPI_APP=Vadov
export HOME="$WORK/home"
mkdir -p "$HOME"
start_atspi_desktop

start_program "$program"
walk wait dialog '^Tesmira'
check_windows "acerca de" "dialog|Tesmira" "Icono de Vadov"
continue_about_box
main=$(wait_window '^Vadov$')
walk wait frame '^Vadov$'
# Each control of the main window as "role|name|", an edit with the caption it is labelled by.
controls=("frame|Vadov|" "panel|Modalidad|" "panel|Destino de los datos|"
    "label|Fichero:|" "text|Fichero||etiqueta=Fichero:" "label|Directorio:|"
    "list|Directorios|" "label|Directorios:|" "push button|Hacer Test|" "push button|Salir|"
    "radio button|Todos los números|" "radio button|Sólo los pares|"
    "radio button|Sólo los impares|" "radio button|Incrementando|"
    "radio button|Decrementando|" "radio button|Añadir|" "radio button|Sobreescribir|"
    "push button|Grabar|" "label|Clave:|" "text|Clave||etiqueta=Clave:" "push button|Cargar|"
    "check box|Tachar números|" "chart|Gráfico de resultados|Tiempo total =")
if [ "$program" = vadov ]; then
    controls+=("panel|Distracción|" "radio button|Linea vertical|"
        "radio button|Linea horizontal|" "radio button|Sin linea|"
        "radio button|Linea aleatoria|" "label|Aleatorizar (s)|"
        "text|Aleatorizar (s)||etiqueta=Aleatorizar (s)" "label|Metrónomo (ms)|"
        "text|Metrónomo (ms)||etiqueta=Metrónomo (ms)" "label|Tiempo máximo (s)|"
        "text|Tiempo máximo (s)||etiqueta=Tiempo máximo (s)" "check box|Tarea preliminar|"
        ". Tarea preliminar = ")
else
    controls+=("panel|Distractor|" "radio button|Vertical|" "radio button|Horizontal|"
        "radio button|Aleatoria|" "radio button|Ninguna|" "label|Metrónomo|"
        "text|Metrónomo||etiqueta=Metrónomo")
fi
check_windows "ventana principal" "${controls[@]}"
# The basic edition's panel has no corrected time, nor does what a reader hears of it.
if [ "$program" = vadov-basic ] && grep -q "Tiempo corregido" "$WORK/tree.txt"; then
    fail "el gráfico de vadov-basic describe un tiempo corregido"
fi

# A test of a few hits, ended with Alt+F4.
walk press "Hacer Test"
wait_grid
walk wait dialog '^Cuadrícula de números$'
tabs 300
check_windows "cuadrícula" "dialog|Cuadrícula de números" "push button|tachado"
xdotool key alt+F4
wait_grid_closed
check_windows "gráfico" "Curva de " "tiempos en segundos: "

# The first save of a new file: "Añadir" says the file is not there, "Sobreescribir" saves.
walk type Fichero datos.tbl
walk press Añadir
walk press Grabar
box=$(wait_window '^VADOV - Grabar Datos')
walk wait alert '^VADOV - Grabar Datos$'
check_windows "mensaje" "Fichero no encontrado" "push button|Aceptar"
shot message
xdotool key Return
wait_gone '^VADOV - Grabar Datos' || fail "el mensaje no se cierra"
[ ! -e "$WORK/datos.tbl" ] || fail "«Añadir» crea el fichero"
walk press Sobreescribir
walk press Grabar
wait_lines "$WORK/datos.tbl" 1 || fail "«Sobreescribir» no graba el primer registro"
[ ! -e "$WORK/*.tbl" ] || fail "se ha creado un fichero «*.tbl»"

# "Cargar": the file dialog in Spanish, then the record chooser.
walk press Cargar
dialog=$(wait_window '^File Open')
walk wait dialog '^File Open$'
check_windows "diálogo de ficheros" "Ver en:" "datos.tbl"
shot file-dialog
wait_focus "$dialog"
xdotool type --delay 20 datos.tbl
xdotool key Return
wait_window '^Elecci' >/dev/null
walk wait dialog '^Elección de registro$'
check_windows "selector" "dialog|Elección de registro" "list|Elección de registro|"
xdotool key Escape
wait_gone '^Elecci' || fail "el selector de registros no se cierra"
walk press Salir
wait_exit
echo "correcto: $program"
