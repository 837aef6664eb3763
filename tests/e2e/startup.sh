#!/usr/bin/env bash
# Start-up and end: the about box comes first, alone; then the main window; "Salir" ends the
# program with exit code 0. Argument: the program (vadov or vadov-basic).
source "$(dirname "$0")/lib.sh"

start_program "$1"
about=$(wait_window '^Tesmira')
window_gone '^Vadov$' || fail "la ventana principal se ve antes de cerrar la caja de presentación"
wait_focus "$about"
shot about
continue_about_box
wait_window '^Vadov$' >/dev/null
window_gone '^Tesmira' || fail "la caja de presentación sigue abierta"
shot main
# From the file name box: the directory list, "Hacer Test", "Salir"; Enter presses it.
xdotool key Tab Tab Tab Return
wait_exit
echo "correcto: $1"
