#!/usr/bin/env bash
# Shared steps of the end-to-end tests: they run the real programs under Xvfb and drive them
# with xdotool as a user would. Every step fails the test loudly when it does not happen.
set -euo pipefail

BIN_DIR="${VADOV_E2E_BIN:-${VADOV_BUILD_BIN:?}}"
WORK=$(mktemp -d)
SHOTS="${VADOV_E2E_SHOTS:-$WORK}"
APP_PID=""
trap 'cleanup' EXIT

cleanup() {
    if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then kill "$APP_PID" 2>/dev/null || true; fi
    rm -rf "$WORK"
}

fail() {
    echo "FALLO: $*" >&2
    import -window root "$SHOTS/failure.png" 2>/dev/null || true
    exit 1
}

# start_program <program>: starts it in the work folder, which becomes its current directory.
start_program() {
    (cd "$WORK" && exec "$BIN_DIR/$1") >"$WORK/$1.log" 2>&1 &
    APP_PID=$!
}

# wait_window <title regex> [seconds]: prints the id of the visible window with that title.
wait_window() {
    local pattern=$1 limit=${2:-20} id
    for _ in $(seq 1 $((limit * 10))); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    fail "no aparece la ventana '$pattern'"
}

# window_gone <title regex>: true when no visible window has that title.
window_gone() {
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)" ]
}

# wait_exit [seconds]: waits for the program to end and checks its exit code is 0.
wait_exit() {
    local limit=${1:-20}
    for _ in $(seq 1 $((limit * 10))); do
        if ! kill -0 "$APP_PID" 2>/dev/null; then
            local code=0
            wait "$APP_PID" || code=$?
            APP_PID=""
            [ "$code" -eq 0 ] || fail "el programa terminó con el código $code"
            return 0
        fi
        sleep 0.1
    done
    fail "el programa no termina"
}

# geometry <window>: sets WX, WY, WW, WH.
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    WX=$X WY=$Y WW=$WIDTH WH=$HEIGHT
}

# click_dlu <window> <template width> <template height> <x> <y> [button count]: clicks the
# point (x, y), in dialog units of the window's template, measured from its client area.
click_dlu() {
    local win=$1 tcx=$2 tcy=$3 x=$4 y=$5 repeat=${6:-1}
    geometry "$win"
    local px=$((WX + x * WW / tcx)) py=$((WY + y * WH / tcy))
    xdotool mousemove "$px" "$py" click --repeat "$repeat" --delay 80 1
    sleep 0.2
    park_mouse
}

park_mouse() {
    xdotool mousemove 1020 760
}

# type_replacing <text>: replaces the text of the focused edit (Backspace never reaches the
# number edits, so the old text is selected and typed over).
type_replacing() {
    xdotool key Home shift+End
    if [ -n "$1" ]; then xdotool type --delay 20 "$1"; else xdotool key Delete; fi
    sleep 0.1
}

# tabs <count> [delay ms]: presses Tab that many times, in chunks. Times are written with two
# decimals, so hits less than 5 ms apart would read as 0: the delay keeps them apart. A slower
# build (the sanitizers') sets E2E_TAB_DELAY higher, so that keys do not pile up in its queue.
tabs() {
    local left=$1 delay=${2:-${E2E_TAB_DELAY:-6}} chunk
    while [ "$left" -gt 0 ]; do
        chunk=$((left > 500 ? 500 : left))
        # shellcheck disable=SC2046
        xdotool key --delay "$delay" $(printf 'Tab %.0s' $(seq 1 "$chunk"))
        left=$((left - chunk))
    done
    sleep 0.3
}

# shot <name> [crop]: a screenshot of the whole screen, or of a crop WxH+X+Y.
shot() {
    if [ -n "${2:-}" ]; then
        import -window root -crop "$2" +repage "$SHOTS/$1.png"
    else
        import -window root "$SHOTS/$1.png"
    fi
}

# same_images <a> <b>: true when the two screenshots have no differing pixel.
same_images() {
    local diff
    diff=$(compare -metric AE "$SHOTS/$1.png" "$SHOTS/$2.png" null: 2>&1 || true)
    [ "$diff" = "0" ]
}

# field_count <file> <line>: the number of TAB-separated fields of a line.
field_count() {
    sed -n "$2p" "$1" | tr -d '\r' | awk -F'\t' '{ print NF }'
}

# zero_times <file> <line> <first field> <last field>: how many of those fields read 0,00.
zero_times() {
    sed -n "$2p" "$1" | tr -d '\r' | awk -F'\t' -v a="$3" -v b="$4" \
        '{ n = 0; for (i = a; i <= b; i++) if ($i == "0,00") n++; print n }'
}

# panel_shot <name> <window>: a screenshot of the lower half of a main window (the chart).
panel_shot() {
    geometry "$2"
    shot "$1" "${WW}x$((WH / 2))+${WX}+$((WY + WH / 2))"
}

# pixels_differing <a> <b>: how many pixels differ between two screenshots.
pixels_differing() {
    { compare -metric AE "$SHOTS/$1.png" "$SHOTS/$2.png" null: 2>&1 || true; } | awk '{ print int($1) }'
}

# choose_record <index>: in the open record chooser, double-clicks the entry and closes it.
choose_record() {
    local chooser row=16
    chooser=$(wait_window '^Elecci')
    geometry "$chooser"
    local top=$((WY + 44 * WH / 104))
    xdotool mousemove $((WX + WW / 2)) $((top + 2 + row * $1 + row / 2)) click --repeat 2 --delay 60 1
    sleep 0.5
    park_mouse
    xdotool key Escape
    sleep 0.5
    window_gone '^Elecci' || fail "el selector de registros no se cierra"
}

# charts_agree <tested> <empty> <loaded> <reloaded>: the chart of a loaded record against the
# chart of its test. Times are stored with two decimals, so the loaded chart may differ from
# the test's by a few pixels where hits were quick; the same record loaded twice must give the
# same picture, and that picture must stand far nearer the test's chart than the empty one.
charts_agree() {
    local changed left
    changed=$(pixels_differing "$1" "$2")
    left=$(pixels_differing "$1" "$3")
    [ "$changed" -gt 200 ] || fail "el gráfico vacío apenas difiere del gráfico del test ($changed)"
    [ "$(pixels_differing "$3" "$4")" -eq 0 ] || fail "el mismo registro se dibuja de dos maneras"
    [ "$left" -lt $((changed / 2)) ] || fail "el registro cargado no se dibuja ($left de $changed)"
}

# accept_file_dialog <name>: in the open "File Open" dialog, types a name and accepts.
accept_file_dialog() {
    wait_window '^File Open' >/dev/null
    xdotool type --delay 20 "$1"
    xdotool key Return
}
