#!/usr/bin/env bash
# The keyboard comes back to the test by itself: while the grid runs, the X focus moved onto the
# disabled main window (as a window manager or a stray click may do) returns to the grid without
# a key being pressed, so that the subject's next press counts, every time it happens. Argument:
# vadov or vadov-basic.
source "$(dirname "$0")/lib.sh"

program=$1
if [ "$program" = vadov ]; then
    W=344 H=244 NOLINE="255 52" QUIT="167 104"
else
    W=248 H=301 NOLINE="140 112" QUIT="130 131"
fi

start_program "$program"
wait_window '^Tesmira' >/dev/null
xdotool key Return
main=$(wait_window '^Vadov$')
click_dlu "$main" $W $H $NOLINE         # no line: the screen stands still between presses
click_dlu "$main" $W $H 192 19          # file name box
type_replacing foco.tbl
xdotool key Tab Tab Return              # "Hacer Test"
wait_grid
grid=$(xdotool getwindowfocus)
wait_still
for round in 1 2 3; do
    xdotool windowfocus "$main"
    [ "$(xdotool getwindowfocus)" = "$main" ] || fail "el foco de X no llega a la ventana principal"
    wait_focus "$grid" 2
    # The first press after it counts: Tab moves the grid's focus to the next cell.
    before=$(screen_hash)
    xdotool key Tab
    settle "" "$before" 2000 || fail "la pulsación $round tras volver el teclado se pierde"
done
xdotool key alt+F4
wait_grid_closed
click_dlu "$main" $W $H $QUIT           # "Salir"
wait_exit
echo "correcto: $program"
