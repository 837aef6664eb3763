#!/usr/bin/env bash
# The main window refuses input during a test, on Windows' terms (run by tests/windows under
# Wine): it is hidden while the test screen is shown; the window manager is asked to raise and
# activate it while the grid runs, and clicks land where its "Salir" and "Hacer Test" were;
# the program goes on, with one test on the screen, the grid keeps taking presses, Alt+F4 ends
# the test, and the record is saved.
# (Windows gives keys to the active window only: a key cannot be aimed at a disabled window
# as X lets a program aim one, so the keys part of modality.sh does not apply.)
source "$(dirname "$0")/lib.sh"
W=344 H=244

surface_count() {
    local id n=0
    for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null || true); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if [ "$WIDTH" -ge 1024 ] && [ "$HEIGHT" -ge 768 ]; then n=$((n + 1)); fi
    done
    echo "$n"
}

start_program vadov
continue_about_box
main=$(wait_window '^Vadov$')
click_dlu "$main" $W $H 255 52                  # no line: the screen stands still
click_dlu "$main" $W $H 192 19                  # file name box
type_replacing modal.tbl
click_dlu "$main" $W $H 190 86                  # "Sobreescribir"
click_dlu "$main" $W $H 192 19
geometry "$main"                                # where it stands, for the clicks below
xdotool key Tab Tab Return                      # "Hacer Test"
for _ in $(seq 1 200); do [ "$(surface_count)" -ge 1 ] && break; sleep 0.1; done
[ "$(surface_count)" -eq 1 ] || fail "el test no cubre la pantalla"
wait_still
shot before_clicks

xwininfo -id "$main" | grep -q 'Map State: IsUnMapped' ||
    fail "la ventana principal se ve durante el test"
xdotool windowactivate "$main" 2>/dev/null || true
xdotool windowraise "$main" 2>/dev/null || true
for at in "167 104" "117 104"; do               # "Salir", "Hacer Test"
    set -- $at
    xdotool mousemove $((WX + $1 * WW / W)) $((WY + $2 * WH / H)) click 1
done
park_mouse
sleep 0.5
kill -0 "$APP_PID" 2>/dev/null || fail "el programa ha terminado durante el test"
[ "$(surface_count)" -eq 1 ] || fail "los clics en la ventana principal cambian el test"

# The keyboard goes back to the grid (the program hands the activation back), which still
# takes the presses.
back=""
for _ in $(seq 1 100); do
    focus=$(xdotool getwindowfocus 2>/dev/null || true)
    if [ -n "$focus" ]; then
        eval "$(xdotool getwindowgeometry --shell "$focus" 2>/dev/null || echo WIDTH=0 HEIGHT=0)"
        if [ "$WIDTH" -ge 1024 ] && [ "$HEIGHT" -ge 768 ]; then back=1; break; fi
    fi
    sleep 0.1
done
[ -n "$back" ] || fail "el teclado no vuelve a la cuadrícula"
tabs 1500
xdotool key alt+F4
for _ in $(seq 1 200); do [ "$(surface_count)" -eq 0 ] && break; sleep 0.1; done
[ "$(surface_count)" -eq 0 ] || fail "la pantalla del test no se va"
main=$(wait_window '^Vadov$')
click_dlu "$main" $W $H 208 63                  # "Grabar"
file="$WORK/modal.tbl"
wait_lines "$file" 1 || fail "no se ha grabado el fichero"
[ "$(wc -l <"$file")" -eq 1 ] || fail "el fichero debe tener un registro"
[ "$(field_count "$file" 1)" -eq 104 ] || fail "el registro no tiene 104 campos"
[ "$(zero_times "$file" 1 3 12)" -eq 0 ] || fail "la rejilla no ha tomado las pulsaciones"
click_dlu "$main" $W $H 167 104                 # "Salir"
wait_exit
echo "correcto"
