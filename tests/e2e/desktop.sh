#!/usr/bin/env bash
# A test on a desktop as users have it: xfce (an X window manager with panels), native Wayland
# (weston), XWayland (under weston), GNOME on X (mutter with a top panel) or GNOME on Wayland
# (mutter, natively). Everything by keyboard and mouse through the desktop:
# in the full edition with the preliminary task. While the task and the test run, the screen's
# edges, where the panels stand, are blank; trying to bring the main window forward (the window
# manager's activation, its window switcher, its keys that end the full-screen state and
# minimize, clicks where the panels stand) leaves the screen as it was and the grid with the
# keyboard; clicks on the cells and Tab count as presses; after the test the main window has the
# keyboard with the focus on "Hacer Test": Tab Tab Space saves the result, Shift+Tab Space ends
# the program. Arguments: xfce|wayland|xwayland|mutter|mutter-wayland, vadov|vadov-basic.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/desktop_lib.sh"

kind=$1 program=$2
read -r SCREEN_W SCREEN_H <<<"$(xdotool getdisplaygeometry)"
start_desktop "$kind"
desktop_park_mouse
# The compositor draws the pointer in its new place a little later: only the program's first
# window may change the screen from here on.
wait_still

# switch_windows_weston: Super held with Tab, weston's window switcher, until it shows; then the
# test screen must cover the screen again once Super is let go.
switch_windows_weston() {
    xdotool keydown super key Tab
    local end=$(($(now_ms) + 3000))
    until [ "$(desktop_edges_blank_count)" -gt 0 ]; do
        [ "$(now_ms)" -lt "$end" ] || { xdotool keyup super; fail "no aparece el selector de ventanas de weston"; }
    done
    xdotool keyup super
    wait_edges_blank 3 || fail "el test no vuelve a cubrir la pantalla tras el selector de ventanas"
}

# bring_main_forward: what a user does to get the main window over the test.
bring_main_forward() {
    local changed
    shot forward-before
    case "$kind" in
    xfce)
        xwininfo -id "$main" | grep -q 'Map State: IsUnMapped' ||
            fail "la ventana principal se ve durante el test"
        xdotool windowactivate "$main" 2>/dev/null || true
        xdotool key alt+Tab
        # xfwm4's keys that take a window out of the full-screen state and minimize it: the test
        # screen takes the whole screen back.
        xdotool key alt+F11
        wait_edges_blank 3 || fail "el test no vuelve a cubrir la pantalla tras Alt+F11"
        xdotool key alt+F9
        wait_edges_blank 3 || fail "el test no vuelve a cubrir la pantalla tras Alt+F9"
        # Where the panels' menu and launchers stand.
        xdotool mousemove 40 12 click 1 mousemove 440 745 click 1
        ;;
    wayland | xwayland)
        # weston's window switcher shows the desktop while Super is held (it lowers the test
        # screen below its panel); once it has ended the test screen must cover it again. Natively
        # only: through XWayland weston now and then leaves the test screen below its panel after
        # the switcher (5 of 27 tests on the development machine), with nothing that reaches the
        # program (no change of activation, the window still full-screen for X), which
        # is why the program prefers native Wayland where Qt's Wayland platform is installed.
        if [ "$kind" = wayland ]; then
            switch_windows_weston
        fi
        # Where the panel's launcher stands.
        xdotool mousemove 15 15 click 1
        ;;
    mutter)
        xwininfo -id "$main" | grep -q 'Map State: IsUnMapped' ||
            fail "la ventana principal se ve durante el test"
        xdotool windowactivate "$main" 2>/dev/null || true
        # mutter's window switchers, by application and by window.
        xdotool key super+Tab alt+Tab alt+Escape
        # Where the top panel's menu stands, and the screen's top-left corner, GNOME's hot
        # corner.
        xdotool mousemove 40 12 click 1 mousemove 0 0 click 1
        ;;
    mutter-wayland)
        xdotool key super+Tab alt+Tab alt+Escape
        wait_edges_blank 3 || fail "el test no vuelve a cubrir la pantalla tras el selector de ventanas"
        xdotool mousemove 0 0 click 1 mousemove 40 12 click 1
        ;;
    esac
    desktop_park_mouse
    sleep 0.5
    shot forward-after
    # Only the distraction line may have moved: at most its old and its new place differ.
    changed=$(pixels_differing forward-before forward-after)
    [ "$changed" -le $((2 * (SCREEN_W + SCREEN_H))) ] || fail "la pantalla del test cambia ($changed píxeles)"
    # Keys for the main window's "Hacer Test" would start a test inside the test.
    xdotool key Return space
}

start_time=$(now_ms)
# "Añadir", the choice at start, appends to a file that is there.
: >"$WORK/escritorio.tbl"
before=$(screen_hash)
start_on_desktop "$program"
# On X the windows are looked for by their titles (on XWayland on its display), and the keys
# wait for the window to have the keyboard; on native Wayland the screen is all there is.
if [ -n "$PROGRAM_X" ]; then
    about=$(DISPLAY=$PROGRAM_X wait_window '^Tesmira')
    DISPLAY=$PROGRAM_X wait_focus "$about"
else
    wait_screen_change "$before"             # the about box
    # Natively on Wayland, though the session has XWayland too.
    if [ -n "$XWAYLAND_DISPLAY" ]; then
        DISPLAY=$XWAYLAND_DISPLAY xdpyinfo >/dev/null || fail "no se abre la pantalla de XWayland"
        [ -z "$(DISPLAY=$XWAYLAND_DISPLAY xdotool search --name '^Tesmira' 2>/dev/null)" ] ||
            fail "el programa no usa Wayland directamente"
    fi
fi
before=$(screen_hash)
xdotool key Return
main=""
if [ -n "$PROGRAM_X" ]; then
    main=$(DISPLAY=$PROGRAM_X wait_window '^Vadov$')
    DISPLAY=$PROGRAM_X wait_focus "$main"
else
    wait_screen_change "$before"             # the main window, the focus on the file name
fi
xdotool key Home shift+End
xdotool type --delay 20 escritorio.tbl
if [ "$program" = vadov ]; then
    xdotool key shift+Tab space Tab          # "Tarea preliminar" checked
fi
before=$(screen_hash)
xdotool key Tab Tab                          # the focus on "Hacer Test"
settle "" "$before" 1000 || true
xdotool key Return

if [ "$program" = vadov ]; then
    wait_numbered_cells 2 20000 "no aparece la tarea preliminar"
    wait_still
    edges_blank "tarea preliminar"
    shot "$kind-practice"
    bring_main_forward
    edges_blank "tarea preliminar tras intentar traer la ventana principal"
    xdotool key --delay 120 Tab Tab Tab      # 01 (a miss), 00, 01: the task ends
fi

wait_numbered_cells 100 20000 "no aparece la cuadrícula del test"
wait_cells_still                             # the basic edition's line keeps moving
edges_blank "test"
shot "$kind-grid"
bring_main_forward
[ "$(numbered_cells)" -eq 100 ] || fail "la cuadrícula cambia sin pulsaciones"
edges_blank "test tras intentar traer la ventana principal"
click_all_cells
after_clicks=$(numbered_cells)
[ "$after_clicks" -lt 100 ] || fail "las pulsaciones en las casillas no cuentan"
tabs 300
left=$(numbered_cells)
[ "$left" -lt "$after_clicks" ] || fail "las pulsaciones de Tab no cuentan"
edges_blank "test tras las pulsaciones"
xdotool key alt+F4
end=$(($(now_ms) + 20000))
until [ "$(desktop_edges_blank_count)" -gt 1000 ]; do           # the desktop is back
    [ "$(now_ms)" -lt "$end" ] || fail "el test no termina"
    sleep 0.05
done
# Nothing of the test is left on the screen: of its white blank no more than the main window's
# own white (its edits and list) stays, once the compositor has faded out the test screen's last
# picture (weston takes about half a second; its first frames barely change).
screen_white() {
    xwd -root -silent | convert xwd:- -colorspace gray -threshold 99% -format '%[fx:mean]' info:
}
end=$(($(now_ms) + 3000))
until awk -v w="$(screen_white)" 'BEGIN { exit !(w < 0.15) }'; do
    [ "$(now_ms)" -lt "$end" ] || break
    sleep 0.05
done
wait_still
shot "$kind-after"
white=$(convert "$SHOTS/$kind-after.png" -colorspace gray -threshold 99% -format '%[fx:mean]' info:)
awk -v w="$white" 'BEGIN { exit !(w < 0.15) }' ||
    fail "la pantalla del test sigue a la vista tras el test (blanco: $white)"

# The keyboard is the main window's, on "Hacer Test": Tab Tab reaches "Grabar".
[ -z "$PROGRAM_X" ] || DISPLAY=$PROGRAM_X wait_focus "$main"
xdotool key Tab Tab space
file="$WORK/escritorio.tbl"
wait_lines "$file" 1 || fail "no se graba el resultado: el teclado no vuelve a la ventana principal"
fields=$([ "$program" = vadov ] && echo 104 || echo 102)
[ "$(field_count "$file" 1)" -eq "$fields" ] || fail "el registro no tiene $fields campos"
[ "$(wc -l <"$file")" -eq 1 ] || fail "el fichero debe tener un registro: $(cat "$file")"
hits=$((100 - left))
# The hits' times stand in order, each from the hit before, in hundredths: a hit the program
# takes within 5 ms of the one before (two presses queued behind a busy moment) reads 0,00. So the
# record holds as many hits as were seen when its last time that is not 0,00 is that of the last
# hit, or of the one before it.
recorded=$(sed -n 1p "$file" | tr -d '\r' | awk -F'\t' '{ n = 0; for (i = 3; i <= 102; i++) if ($i != "0,00") n = i - 2; print n }')
[ "$recorded" -eq "$hits" ] || [ "$recorded" -eq $((hits - 1)) ] ||
    fail "los $hits números acertados no tienen todos su tiempo: $(head -c 300 "$file")"
if [ "$program" = vadov ]; then
    [ "$(zero_times "$file" 1 104 104)" -eq 0 ] || fail "la tarea preliminar no tiene tiempo"
fi
xdotool key shift+Tab space                  # "Salir"
wait_exit
echo "correcto: $program en $kind, $hits aciertos, $(($(now_ms) - start_time)) ms"
