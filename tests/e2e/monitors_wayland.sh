#!/usr/bin/env bash
# Two monitors on Wayland: weston or sway with two outputs of 1024x768 (their X11 back ends, one
# window per output, side by side on a 2048x768 Xvfb screen), the program natively or, under
# weston, through XWayland. The program opens where the pointer stands, on the second output
# under weston. While the preliminary task and the test run, the grid is on the main window's
# output and the other one is blank; the keys reach the grid, also after a click on the other
# output, which gives its blank the keyboard (weston offers no activation protocol through which a
# program could take it back, nor does sway 1.7 for a program it did not start: the blank passes
# the keys on to the grid); after the test nothing of it is left on either output.
# Arguments: weston|sway, wayland|xwayland.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/desktop_lib.sh"

compositor=$1 kind=$2
read -r SCREEN_W SCREEN_H <<<"$(xdotool getdisplaygeometry)"
[ "$SCREEN_W" -eq 2048 ] && [ "$SCREEN_H" -eq 768 ] || fail "la pantalla debe ser de 2048x768"
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
end=$(($(now_ms) + 20000))
case "$compositor" in
weston)
    socket="vadov-e2e-$$"
    weston --backend=x11-backend.so --socket="$socket" --output-count=2 --width=1024 \
        --height=768 --idle-time=0 --xwayland --log="$WORK/weston.log" &
    DESKTOP_PIDS+=($!)
    second_title="Weston Compositor - screen1"
    ;;
sway)
    if ! command -v sway >/dev/null; then
        echo "sway no está instalado: la prueba no se hace"
        exit 77
    fi
    # sway does not run as root: as root, it runs as nobody, in folders of its own.
    as_user=()
    sway_dir="$WORK/sway"
    mkdir -m 700 "$sway_dir"
    # The X display's key, which xvfb-run keeps in a file of its own.
    auth=()
    if [ -n "${XAUTHORITY:-}" ]; then
        cp "$XAUTHORITY" "$sway_dir/Xauthority"
        auth=("XAUTHORITY=$sway_dir/Xauthority")
    fi
    if [ "$(id -u)" -eq 0 ]; then
        command -v setpriv >/dev/null || { echo "sin setpriv, sway no arranca como root: la prueba no se hace"; exit 77; }
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        chmod 711 "$WORK"
        chown -R 65534:65534 "$sway_dir"
    fi
    printf '%s\n' "output X11-1 resolution 1024x768 position 0 0" \
        "output X11-2 resolution 1024x768 position 1024 0" "default_border none" \
        "xwayland disable" >"$WORK/sway.conf"
    chmod 644 "$WORK/sway.conf"
    "${as_user[@]}" env -i "DISPLAY=$DISPLAY" "${auth[@]}" "XDG_RUNTIME_DIR=$sway_dir" "HOME=$sway_dir" \
        WLR_BACKENDS=x11 WLR_X11_OUTPUTS=2 WLR_RENDERER=pixman \
        sway -c "$WORK/sway.conf" >"$WORK/sway.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    ;;
esac
# second_output: the X window of the compositor's second output: weston's by its title; sway's
# output windows may have none, and the second is the later of the two.
second_output() {
    if [ "$compositor" = weston ]; then
        xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"$second_title\".*/\1/p"
    else
        xwininfo -root -children | awk '/ 1024x768\+/ { n++; id = $1 } END { if (n == 2) print id }'
    fi
}
# wayland_socket: the compositor's socket, once it listens.
wayland_socket() {
    if [ "$compositor" = weston ]; then
        [ -S "$XDG_RUNTIME_DIR/$socket" ] && echo "$socket"
    else
        find "$sway_dir" -maxdepth 1 -name 'wayland-*' -type s | head -n 1
    fi
}
until display=$(wayland_socket) && [ -n "$display" ] && second=$(second_output) && [ -n "$second" ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "$compositor no arranca: $(tail -5 "$WORK/$compositor.log")"
    sleep 0.05
done
xdisplay=""
if [ "$compositor" = weston ]; then
    until xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.log") &&
        [ -n "$xdisplay" ]; do
        [ "$(now_ms)" -lt "$end" ] || fail "XWayland no arranca"
        sleep 0.05
    done
fi
# Both output windows open at the screen's origin; with no X window manager this moves the second.
xdotool windowmove "$second" 1024 0
if [ "$kind" = wayland ]; then
    PROGRAM=(env -u QT_QPA_PLATFORM "WAYLAND_DISPLAY=$display" "DISPLAY=$xdisplay")
else
    PROGRAM=(env QT_QPA_PLATFORM=xcb "WAYLAND_DISPLAY=$display" "DISPLAY=$xdisplay")
fi

# white <output>: the share of white pixels of output 1 (x 0-1023) or 2 (1024-2047).
white() {
    xwd -root -silent | convert xwd:- -crop "1024x768+$((($1 - 1) * 1024))+0" -colorspace gray \
        -threshold 99% -format '%[fx:mean]' info:
}
# expect_white <output> <least> <most> <when> [seconds]: fails unless the white share of the
# output lies between the two, or comes to within that time.
expect_white() {
    local end=$(($(now_ms) + ${5:-0} * 1000)) share
    while :; do
        share=$(white "$1")
        awk -v s="$share" -v a="$2" -v b="$3" 'BEGIN { exit !(s >= a && s <= b) }' && return 0
        [ "$(now_ms)" -lt "$end" ] || { shot "$4"; fail "$4: la salida $1 tiene $share de blanco (se espera $2-$3)"; }
        sleep 0.05
    done
}
# park: the pointer in the second output's bottom-right corner (weston draws it into its picture:
# the tip only).
park() { xdotool mousemove 1000 700 mousemove 2047 767; }
# The screen as it stands still, and the grid's cells: from one look at the whole Xvfb screen.
expect_white 1 0 0.5 "escritorio" 10
park
# Of weston's desktop little is white: the grey background, the dark panel.
expect_white 2 0 0.5 "escritorio"

start_time=$(now_ms)
before=$(screen_hash)
(cd "$WORK" && exec "${PROGRAM[@]}" "$BIN_DIR/vadov") >"$WORK/vadov.log" 2>&1 &
APP_PID=$!
wait_screen() { settle "" "$1" 20000 || fail "la pantalla no cambia"; }
wait_screen "$before"   # the about box
before=$(screen_hash)
xdotool key Return
wait_screen "$before"   # the main window, the focus on the file name
xdotool key Home shift+End
xdotool type --delay 20 monitores.tbl
before=$(screen_hash)
xdotool key shift+Tab space Tab Tab Tab   # "Tarea preliminar" checked, the focus on "Hacer Test"
settle "" "$before" 1000 || true
xdotool key Return
wait_numbered_cells 2 20000 "no aparece la tarea preliminar"
wait_still
read -r _ _ gx _ <<<"$(grid_box)"
# The grid's output, and the other one.
if [ "$gx" -ge 1024 ]; then grid=2 other=1; else grid=1 other=2; fi
if [ "$compositor" = weston ] && [ "$kind" = wayland ]; then
    [ "$grid" -eq 2 ] || fail "la tarea preliminar no está en la salida de la ventana principal"
fi
expect_white "$other" 0.999 1 "tarea preliminar"
shot "monitors-$kind-practice"
# click_other <x> <y>: a click on the other output, the pointer left there, in its bottom-right
# corner (where no more than its tip shows).
click_other() {
    xdotool mousemove $(((other - 1) * 1024 + $1)) "$2" click 1 mousemove $((other * 1024 - 1)) 767
}
click_other 500 400
xdotool key --delay 120 Tab Tab Tab   # 01 (a miss), 00, 01: the task ends
wait_numbered_cells 100 20000 "Tab no acaba la tarea preliminar: el teclado no está en la cuadrícula"
wait_cells_still
expect_white "$other" 0.999 1 "test"
click_other 200 200
tabs 300
left=$(numbered_cells)
[ "$left" -lt 100 ] || fail "las pulsaciones de Tab no cuentan en la cuadrícula"
expect_white "$other" 0.999 1 "test tras las pulsaciones"
shot "monitors-$kind-grid"
xdotool key alt+F4
expect_white "$other" 0 0.5 "tras el test" 5
wait_still
# The main window's output shows the desktop again and the main window.
expect_white "$grid" 0 0.9 "tras el test"
shot "monitors-$kind-after"
xdotool key Tab space   # "Salir", after "Hacer Test"
wait_exit
echo "correcto: vadov en dos salidas de $compositor ($kind), $((100 - left)) aciertos, $(($(now_ms) - start_time)) ms"
