#!/usr/bin/env bash
# While the preliminary task (full edition) and the test run, the main window is hidden and takes
# nothing: Enter, Space and Alt+F4 addressed to it with real X events start no second test and
# close nothing. The grid stays the active window and goes on taking presses; Alt+F4 on the grid ends the test, the main window comes back, and
# "Salir" ends the program with exit code 0. Argument: vadov or vadov-basic.
source "$(dirname "$0")/lib.sh"

program=$1
if [ "$program" = vadov ]; then
    W=344 H=244 NOLINE="255 52" SAVE="208 63" QUIT="167 104" PRACTICE="14 100" FIELDS=104
else
    W=248 H=301 NOLINE="140 112" SAVE="208 63" QUIT="130 131" PRACTICE="" FIELDS=102
fi

# The screen surface: the program's visible window that covers the whole screen.
surface_id() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null || true); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if [ "$WIDTH" -ge 1024 ] && [ "$HEIGHT" -ge 768 ]; then echo "$id"; return 0; fi
    done
    return 1
}

wait_surface() {
    for _ in $(seq 1 200); do
        if surface_id >/dev/null; then return 0; fi
        sleep 0.1
    done
    fail "el test no cubre la pantalla"
}

wait_surface_gone() {
    for _ in $(seq 1 200); do
        if ! surface_id >/dev/null; then return 0; fi
        sleep 0.1
    done
    fail "la pantalla del test no se va"
}

# wait_change <shot> <name>: takes shots until the screen differs from <shot>; keeps the last.
wait_change() {
    for _ in $(seq 1 50); do
        shot "$2"
        [ "$(pixels_differing "$1" "$2")" -gt 500 ] && return 0
        sleep 0.1
    done
    fail "la pantalla no cambia tras $2"
}

# The main window is hidden for the whole test, so that no window manager, task list or click
# can bring it over the grid or give it the keyboard. Enter, Space and Alt+F4 addressed to it
# with real X events, and a request to the window manager (where one answers) to activate it,
# change nothing: the grid keeps the keyboard.
hit_main_window() {
    xwininfo -id "$main" | grep -q 'Map State: IsUnMapped' ||
        fail "la ventana principal se ve durante el test"
    local grid_focus
    grid_focus=$(xdotool getwindowfocus)
    xdotool key --window "$main" Return space alt+F4
    xdotool windowactivate "$main" 2>/dev/null || true
    sleep 0.5
    kill -0 "$APP_PID" 2>/dev/null || fail "el programa ha terminado durante el test"
    surface_id >/dev/null || fail "el test ha terminado por las teclas a la ventana principal"
    [ "$(xdotool getwindowfocus)" = "$grid_focus" ] || fail "el test pierde el teclado"
}

open_main "$program"
[ -n "$PRACTICE" ] && click_dlu "$main" $W $H $PRACTICE   # "Tarea preliminar"
click_dlu "$main" $W $H $NOLINE                           # no line: the screen stands still
click_dlu "$main" $W $H 192 19                            # file name box
type_replacing modal.tbl
click_dlu "$main" $W $H 190 86                            # "Sobreescribir"
click_dlu "$main" $W $H 192 19
xdotool key Tab Tab                                       # the focus on "Hacer Test"
xdotool key Return
wait_surface
wait_still
shot first_grid

if [ -n "$PRACTICE" ]; then
    hit_main_window
    shot practice_after_keys
    # The task goes on and takes the keys: 01 (a miss), 00, then 01 ends it.
    xdotool key --delay 120 Tab Tab Tab
    wait_change practice_after_keys test_grid
    surface_id >/dev/null || fail "la tarea preliminar ha terminado el test"
fi

shot test_before_keys
hit_main_window
shot test_after_keys
[ "$(pixels_differing test_before_keys test_after_keys)" -lt 500 ] ||
    fail "las teclas a la ventana principal cambian la pantalla del test"
# The grid goes on taking presses.
tabs 1500
xdotool key alt+F4
wait_surface_gone
wait_window '^Vadov$' 5 >/dev/null
shot main_back
click_dlu "$main" $W $H $SAVE                             # "Grabar"
file="$WORK/modal.tbl"
wait_lines "$file" 1 || fail "no se ha grabado el fichero"
[ "$(wc -l <"$file")" -eq 1 ] || fail "el fichero debe tener un registro"
[ "$(field_count "$file" 1)" -eq "$FIELDS" ] || fail "el registro no tiene $FIELDS campos"
[ "$(zero_times "$file" 1 3 12)" -eq 0 ] || fail "la rejilla no ha tomado las pulsaciones: $(head -c 200 "$file")"
click_dlu "$main" $W $H $QUIT                             # "Salir"
wait_exit
echo "correcto: $program"
