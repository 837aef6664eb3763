#!/usr/bin/env bash
# The desktop's own keys while a test runs, on an X desktop (xfce: xfwm4 with its panel; mutter:
# GNOME's window manager on X with a top panel). While the preliminary task and the grid are up
# the program holds the keyboard: another client cannot have it, and Super, Alt+F2, a held Alt+Tab, Super+number and
# the window manager's own keys for the window (minimize, leave full screen) change nothing on
# the screen and do not touch the test screen's window; the grid's presses still count and
# Alt+F4 still ends the grid. After the test the keyboard is the desktop's again: another client
# can have it and the window manager's minimize key minimizes the main window. Arguments:
# xfce|mutter.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/desktop_lib.sh"

kind=$1
PROBE="$(dirname "$0")/keyboard_grab_probe.py"
case "$kind" in
xfce) command -v xfwm4 >/dev/null || { echo "SKIP: xfwm4 no está instalado"; exit 77; } ;;
mutter) command -v mutter >/dev/null || { echo "SKIP: mutter no está instalado"; exit 77; } ;;
*) fail "escritorio desconocido: $kind" ;;
esac
read -r SCREEN_W SCREEN_H <<<"$(xdotool getdisplaygeometry)"
start_desktop "$kind"
# The window manager's key that minimizes the active window.
minimize_key=alt+F9
[ "$kind" = mutter ] && minimize_key=super+h
desktop_park_mouse
wait_still

: >"$WORK/teclas.tbl"
start_on_desktop vadov
about=$(wait_window '^Tesmira')
wait_focus "$about"
xdotool key Return
main=$(wait_window '^Vadov$')
wait_focus "$main"
xdotool key Home shift+End
xdotool type --delay 20 teclas.tbl
xdotool key shift+Tab space Tab              # "Tarea preliminar" checked
[ "$(python3 "$PROBE")" = libre ] || fail "el teclado no está libre antes del test"
# Another client holds the keyboard as the test starts (a desktop's key handler in the middle of
# a shortcut): the program takes it once that one lets it go. "Hacer Test" is clicked, since the
# keys are the other client's meanwhile.
python3 "$PROBE" --hold 1.5 >"$WORK/holder.out" &
holder=$!
until [ -s "$WORK/holder.out" ]; do sleep 0.02; done
[ "$(cat "$WORK/holder.out")" = libre ] || fail "el cliente de prueba no obtiene el teclado"
mx=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left X: *//p')
my=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left Y: *//p')
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((mx + 117 * WIDTH / 344)) $((my + 104 * HEIGHT / 244)) click 1   # "Hacer Test"
desktop_park_mouse
# The preliminary task runs on the same test screen: the keyboard is held from its start.
wait_numbered_cells 2 20000 "no aparece la tarea preliminar"
wait "$holder"
# The program asks again every 100 ms: within a second it holds the keyboard.
end=$(($(now_ms) + 1000))
until [ "$(python3 "$PROBE")" = tomado ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "el programa no retiene el teclado en la tarea preliminar"
    sleep 0.05
done
xdotool key --delay 120 Tab Tab Tab          # 01 (a miss), 00, 01: the task ends
wait_numbered_cells 100 20000 "no aparece la cuadrícula del test"
surface=$(xdotool getwindowfocus)
wait_cells_still
edges_blank "test"
[ "$(python3 "$PROBE")" = tomado ] || fail "el programa no retiene el teclado durante el test"

# Whatever the window manager does to the test screen's window while the keys are sent: it
# unmaps it to minimize it, changes its state to take it out of full screen.
xev -id "$surface" -event structure -event property >"$WORK/xev.log" 2>&1 &
XEV_PID=$!
DESKTOP_PIDS+=("$XEV_PID")
sleep 0.3
shot keys-before
xdotool key super
sleep 0.3
xdotool key alt+F2
sleep 0.3
xdotool keydown alt key Tab
sleep 0.5
shot keys-switcher                           # while Alt is held, where the switcher would stand
xdotool keyup alt
xdotool key super+1 super+2 "$minimize_key"
[ "$kind" = xfce ] && xdotool key alt+F11     # xfwm4's key out of full screen
desktop_park_mouse
sleep 0.5
shot keys-after
kill "$XEV_PID" 2>/dev/null || true
# Only the distraction line may have moved: at most its old and its new place differ.
for picture in keys-switcher keys-after; do
    changed=$(pixels_differing keys-before "$picture")
    [ "$changed" -le $((2 * (SCREEN_W + SCREEN_H))) ] ||
        fail "las teclas del escritorio cambian la pantalla del test ($picture: $changed píxeles)"
done
edges_blank "test tras las teclas del escritorio"
! grep -qE 'UnmapNotify|atom 0x[0-9a-f]+ \(_NET_WM_STATE\)' "$WORK/xev.log" ||
    fail "el gestor de ventanas actúa sobre la pantalla del test: $(grep -E 'Unmap|_NET_WM_STATE' "$WORK/xev.log" | head -3)"
[ "$(numbered_cells)" -eq 100 ] || fail "las teclas del escritorio cambian la cuadrícula"
[ "$(python3 "$PROBE")" = tomado ] || fail "el programa suelta el teclado durante el test"

tabs 300
left=$(numbered_cells)
[ "$left" -lt 100 ] || fail "las pulsaciones de Tab no cuentan"
xdotool key alt+F4
wait_grid_closed
wait_focus "$main"
[ "$(python3 "$PROBE")" = libre ] || fail "el teclado no vuelve al escritorio tras el test"

# The record is the grid's: as many hits as the grid showed.
xdotool key Tab Tab space                    # "Grabar"
file="$WORK/teclas.tbl"
wait_lines "$file" 1 || fail "no se graba el resultado"
hits=$((100 - left))
# A hit taken within 5 ms of the one before reads 0,00 (see desktop.sh).
recorded=$(sed -n 1p "$file" | tr -d '\r' | awk -F'\t' '{ n = 0; for (i = 3; i <= 102; i++) if ($i != "0,00") n = i - 2; print n }')
[ "$recorded" -eq "$hits" ] || [ "$recorded" -eq $((hits - 1)) ] ||
    fail "los $hits números acertados no tienen todos su tiempo: $(head -c 300 "$file")"

# The window manager has its keys again: it minimizes the main window (xfwm4 unmaps it, mutter
# keeps it mapped and marks it hidden).
minimized() {
    xwininfo -id "$main" | grep -q 'Map State: IsUnMapped' ||
        xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN
}
xdotool key "$minimize_key"
end=$(($(now_ms) + 5000))
until minimized; do
    [ "$(now_ms)" -lt "$end" ] || fail "la tecla de minimizar del escritorio no llega tras el test"
    sleep 0.05
done
echo "correcto: teclas del escritorio retenidas en $kind, $hits aciertos"
