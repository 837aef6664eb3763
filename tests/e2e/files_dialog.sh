#!/usr/bin/env bash
# The "File Open" dialog of "Cargar" remembers nothing: with HOME and XDG_CONFIG_HOME at an
# empty folder, a file opened through the real dialog and the program ended leave that folder
# empty, and a second run's dialog starts in the current directory again.
source "$(dirname "$0")/lib.sh"
W=344 H=244

home="$WORK/home"
mkdir -p "$home" "$WORK/otro"
export HOME="$home" XDG_CONFIG_HOME="$home"
unset XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
# A desktop session always has its runtime folder; without one the sound server's client keeps
# a link to its own under the configuration folder, which is not this program's doing.
export XDG_RUNTIME_DIR="$WORK/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf 'uno\t1,00\r\ndos\t2,00\r\n' > "$WORK/datos.tbl"
printf 'fuera\t3,00\r\n' > "$WORK/otro/lejos.tbl"

# open_through_dialog <typed name> [screenshot]: "Cargar", a name typed into the real dialog
# (a screenshot of the dialog first, when named), the record chooser that opens only when the
# name is found from where the dialog started, closed with Escape, then "Salir".
open_through_dialog() {
    local main chooser
    main=$(wait_window '^Vadov$')
    click_dlu "$main" $W $H 219 104         # "Cargar"
    wait_focus "$(wait_window '^File Open')"
    [ -n "${2:-}" ] && shot "$2"
    accept_file_dialog "$1"
    chooser=$(wait_window '^Elecci')
    wait_focus "$chooser"
    xdotool key Escape
    wait_gone '^Elecci' || fail "el selector de registros no se cierra"
    click_dlu "$main" $W $H 167 104         # "Salir"
    wait_exit
}

start_program vadov
continue_about_box
open_through_dialog otro/lejos dialog       # a file in another directory, moved to by the dialog
left=$(find "$home" -mindepth 1 | head -n 20)
[ -z "$left" ] || fail "se ha escrito bajo HOME: $left"

# The next run starts where it is started, not in the directory the last dialog left.
start_program vadov
continue_about_box
open_through_dialog datos
left=$(find "$home" -mindepth 1 | head -n 20)
[ -z "$left" ] || fail "se ha escrito bajo HOME: $left"
[ -z "$(find "$WORK" -name '.vadov-*')" ] || fail "queda un fichero provisional"
echo "correcto"
