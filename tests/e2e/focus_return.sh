#!/usr/bin/env bash
# The keyboard comes back to a modal dialog by itself: while a dialog runs over the main window,
# which stays on the screen and takes no input, the X focus moved onto the main window (as a
# window manager or a stray click may do) returns to the dialog without a key being pressed, so
# that the examiner's next key counts, every time it happens. Both kinds of dialog are tried:
# the record chooser of "Cargar" and the message box of a "Grabar" that cannot open its file.
# Argument: vadov or vadov-basic. (During the test the main window is hidden and cannot take the
# focus at all; modality.sh proves that.)
source "$(dirname "$0")/lib.sh"

program=$1
if [ "$program" = vadov ]; then
    W=344 H=244 LOAD="219 104" QUIT="167 104"
else
    W=248 H=301 LOAD="184 131" QUIT="130 131"
fi
mkdir "$WORK/carpeta"                   # a folder: "Grabar" cannot open it as a file
printf 'uno\t1,00\r\ndos\t2,00\r\ntres\t3,00\r\ncuatro\t4,00\r\ncinco\t5,00\r\n' >"$WORK/foco.tbl"

# focus_away <dialog>: moves the X focus onto the main window, and waits for it to come back to
# the dialog by itself.
focus_away() {
    xwininfo -id "$main" | grep -q 'Map State: IsViewable' ||
        fail "la ventana principal no se ve bajo el diálogo"
    xdotool windowfocus "$main"
    [ "$(xdotool getwindowfocus)" = "$main" ] || fail "el foco de X no llega a la ventana principal"
    wait_focus "$1" 2
}

open_main "$program"
click_dlu "$main" $W $H $LOAD           # "Cargar"
accept_file_dialog foco.tbl
chooser=$(wait_window '^Elecci')
wait_focus "$chooser"
for round in 1 2 3; do
    focus_away "$chooser"
    # The first key after it counts: Down moves the chosen entry of the list.
    before=$(screen_hash "$chooser")
    xdotool key Down
    settle "$chooser" "$before" 2000 || fail "la tecla $round tras volver el teclado se pierde"
done
xdotool key Escape
wait_gone '^Elecci' || fail "el selector de registros no se cierra con Escape"
wait_focus "$main"

click_dlu "$main" $W $H 192 19          # file name box
type_replacing carpeta
click_dlu "$main" $W $H 208 63          # "Grabar"
box=$(wait_window '^VADOV - Grabar Datos$')
wait_focus "$box"
focus_away "$box"
xdotool key Return                      # the key counts: OK closes the box
wait_gone '^VADOV - Grabar Datos$' 2 || fail "la tecla tras volver el teclado al mensaje se pierde"
wait_focus "$main"
click_dlu "$main" $W $H $QUIT           # "Salir"
wait_exit
echo "correcto: $program"
