#!/usr/bin/env bash
# Several monitors under a window manager (openbox): one wide Xvfb screen split into RandR
# monitors A (0-1023, the screen's output) and B (1024-2047); the columns 2048-3071 are no monitor
# until the test makes them one, C. The main window stands on B. While the preliminary task and
# the test run, the grid is on B and every other monitor is blank; a click on another monitor does
# not take the keyboard from the grid (Tab still moves on it); a monitor added while the test runs
# is covered at once and a monitor removed is released; after the test no blank is left. Argument:
# the program (vadov).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/desktop_lib.sh"

program=${1:-vadov}
read -r SCREEN_W SCREEN_H <<<"$(xdotool getdisplaygeometry)"
[ "$SCREEN_W" -eq 3072 ] && [ "$SCREEN_H" -eq 768 ] || fail "la pantalla debe ser de 3072x768"
monitor() { python3 "$(dirname "$0")/randr_monitor.py" "$@"; }
monitor set A 1024x768+0+0 output
monitor set B 1024x768+1024+0
[ "$(monitor list | sort | tr '\n' ' ')" = "A 1024x768+0+0 B 1024x768+1024+0 " ] ||
    fail "el servidor X no divide la pantalla en monitores: $(monitor list)"

export HOME="$WORK/home"
mkdir -p "$HOME"
openbox --sm-disable >"$WORK/wm.log" 2>&1 &
DESKTOP_PIDS+=($!)
end=$(($(now_ms) + 20000))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    [ "$(now_ms)" -lt "$end" ] || fail "openbox no arranca"
    sleep 0.05
done

# white <monitor>: the share of white pixels of a monitor's columns (A, B or C), in the screen
# as it is now.
white() {
    local x
    case "$1" in A) x=0 ;; B) x=1024 ;; C) x=2048 ;; esac
    xwd -root -silent | convert xwd:- -crop "1024x768+$x+0" -colorspace gray -threshold 99% \
        -format '%[fx:mean]' info:
}
# is_covered <monitor>: true when the monitor is all white; is_bare <monitor>: true when nothing
# of the program covers it (the root window is black).
is_covered() { awk -v s="$(white "$1")" 'BEGIN { exit !(s > 0.9999) }'; }
is_bare() { awk -v s="$(white "$1")" 'BEGIN { exit !(s < 0.01) }'; }
# expect covered|bare <monitor> <when> [seconds]: fails unless the monitor is so, or becomes so
# within that time.
expect() {
    local end=$(($(now_ms) + ${4:-0} * 1000))
    until "is_$1" "$2"; do
        [ "$(now_ms)" -lt "$end" ] || { shot "$3"; fail "$3: el monitor $2 no está $([ "$1" = covered ] && echo cubierto || echo libre) (blanco: $(white "$2"))"; }
        sleep 0.05
    done
}
# grid_on_b <when>: the grid stands on monitor B.
grid_on_b() {
    local w x
    read -r w _ x _ <<<"$(grid_box)" || true
    [ -n "${x:-}" ] && [ "$x" -ge 1024 ] && [ $((x + w)) -le 2048 ] ||
        { shot "$1"; fail "$1: la cuadrícula no está en el monitor de la ventana principal ($(grid_box))"; }
}
start_time=$(now_ms)
start_program "$program"
continue_about_box
main=$(wait_window '^Vadov$')
wait_focus "$main"
xdotool windowmove "$main" 1100 80
end=$(($(now_ms) + 5000))
until geometry "$main" && [ "$WX" -ge 1024 ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "la ventana principal no pasa al monitor B"
    sleep 0.05
done
wait_focus "$main"
xdotool key Home shift+End
xdotool type --delay 20 monitores.tbl
xdotool key shift+Tab space Tab Tab Tab   # "Tarea preliminar" checked, the focus on "Hacer Test"
wait_still
xdotool key Return

wait_numbered_cells 2 20000 "no aparece la tarea preliminar"
wait_still
grid_on_b "tarea preliminar"
expect covered A "tarea preliminar"
expect bare C "tarea preliminar"
shot monitors-practice
grid=$(xdotool getwindowfocus)
# A click on the other monitor: the keys stay with the grid, which Tab Tab Tab ends (01, a
# miss; 00; 01).
xdotool mousemove 500 400 click 1 mousemove 1023 767
sleep 0.3
[ "$(xdotool getwindowfocus)" = "$grid" ] || fail "un clic en el otro monitor se lleva el teclado"
xdotool key --delay 120 Tab Tab Tab
wait_numbered_cells 100 20000 "tras un clic en el otro monitor, Tab no acaba la tarea preliminar"
wait_cells_still
grid_on_b test
expect covered A test
expect bare C test

# A monitor plugged in while the test runs is covered, and one taken away released.
monitor set C 1024x768+2048+0
expect covered C "monitor añadido" 3
shot monitors-added
monitor delete C
expect bare C "monitor quitado" 3
expect covered A "monitor quitado"
grid_on_b "monitor quitado"

# Clicks on the other monitor, then Tab presses: they count on the grid.
xdotool mousemove 300 300 click 1 mousemove 700 600 click 1 mousemove 1023 767
sleep 0.3
[ "$(xdotool getwindowfocus)" = "$grid" ] || fail "un clic en el otro monitor se lleva el teclado"
before=$(numbered_cells)
tabs 300
left=$(numbered_cells)
[ "$left" -lt "$before" ] || fail "tras los clics en el otro monitor, Tab no cuenta en la cuadrícula"
shot monitors-grid
xdotool key alt+F4
expect bare A "tras el test" 5
wait_still
expect bare C "tras el test"
shot monitors-after
# Nothing of the program's is left on the screen but the main window.
for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null || true); do
    [ "$id" = "$main" ] || fail "queda una ventana del programa tras el test: $(xwininfo -id "$id" | head -3)"
done
wait_focus "$main"
xdotool key Tab space   # "Salir", after "Hacer Test"
wait_exit
echo "correcto: $program en dos monitores, $((100 - left)) aciertos, $(($(now_ms) - start_time)) ms"
