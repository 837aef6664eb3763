#!/usr/bin/env bash
# The keyboard comes back to a modal dialog by itself: while the record chooser of "Cargar" runs
# over the main window, which stays on the screen and takes no input, the X focus moved onto the
# main window (as a window manager or a stray click may do) returns to the chooser without a key
# being pressed, so that the examiner's next key counts, every time it happens. Argument: vadov
# or vadov-basic. (During the test the main window is hidden and cannot take the focus at all;
# modality.sh proves that.)
source "$(dirname "$0")/lib.sh"

program=$1
if [ "$program" = vadov ]; then
    W=344 H=244 LOAD="219 104" QUIT="167 104"
else
    W=248 H=301 LOAD="184 131" QUIT="130 131"
fi
printf 'uno\t1,00\r\ndos\t2,00\r\ntres\t3,00\r\ncuatro\t4,00\r\ncinco\t5,00\r\n' >"$WORK/foco.tbl"

start_program "$program"
wait_window '^Tesmira' >/dev/null
xdotool key Return
main=$(wait_window '^Vadov$')
click_dlu "$main" $W $H $LOAD           # "Cargar"
accept_file_dialog foco.tbl
chooser=$(wait_window '^Elecci')
wait_focus "$chooser"
xwininfo -id "$main" | grep -q 'Map State: IsViewable' ||
    fail "la ventana principal no se ve bajo el selector de registros"
for round in 1 2 3; do
    xdotool windowfocus "$main"
    [ "$(xdotool getwindowfocus)" = "$main" ] || fail "el foco de X no llega a la ventana principal"
    wait_focus "$chooser" 2
    # The first key after it counts: Down moves the chosen entry of the list.
    before=$(screen_hash "$chooser")
    xdotool key Down
    settle "$chooser" "$before" 2000 || fail "la tecla $round tras volver el teclado se pierde"
done
xdotool key Escape
wait_gone '^Elecci' || fail "el selector de registros no se cierra con Escape"
wait_focus "$main"
click_dlu "$main" $W $H $QUIT           # "Salir"
wait_exit
echo "correcto: $program"
