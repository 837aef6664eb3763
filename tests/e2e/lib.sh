#!/usr/bin/env bash
# Shared steps of the end-to-end tests: they run the real programs under Xvfb and drive them
# with xdotool as a user would. Every step fails the test loudly when it does not happen, and
# every step waits by watching for what it did to show (a window, a picture, a file), never for
# a fixed time.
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
    import -silent -window root "$SHOTS/failure.png" 2>/dev/null || true
    exit 1
}

# start_program <program>: starts it in the work folder, which becomes its current directory.
# With VADOV_E2E_WINE set, the programs are the Windows ones (BIN_DIR/<program>.exe), run under
# Wine.
start_program() {
    if [ -n "${VADOV_E2E_WINE:-}" ]; then
        (cd "$WORK" && exec wine "$BIN_DIR/$1.exe") >"$WORK/$1.log" 2>&1 &
    else
        (cd "$WORK" && exec "$BIN_DIR/$1") >"$WORK/$1.log" 2>&1 &
    fi
    APP_PID=$!
}

# now_ms: the time in milliseconds, for the waits below.
now_ms() { date +%s%3N; }

# wait_window <title regex> [seconds]: prints the id of the visible window with that title.
wait_window() {
    local pattern=$1 end=$(($(now_ms) + ${2:-20} * 1000)) id
    while [ "$(now_ms)" -lt "$end" ]; do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.05
    done
    fail "no aparece la ventana '$pattern'"
}

# open_main <program>: starts it, passes its about box with "Continuar" (Return) and sets main
# to the id of its main window.
open_main() {
    start_program "$1"
    continue_about_box
    # shellcheck disable=SC2034  # for the test that sources this library
    main=$(wait_window '^Vadov$')
}

# window_gone <title regex>: true when no visible window has that title.
window_gone() {
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)" ]
}

# wait_gone <title regex> [seconds]: true once no visible window has that title, false when one
# still has it after that time.
wait_gone() {
    local end=$(($(now_ms) + ${2:-10} * 1000))
    until window_gone "$1"; do
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep 0.05
    done
}

# wait_exit [seconds]: waits for the program to end and checks its exit code is 0.
wait_exit() {
    local end=$(($(now_ms) + ${1:-20} * 1000))
    while [ "$(now_ms)" -lt "$end" ]; do
        if ! kill -0 "$APP_PID" 2>/dev/null; then
            local code=0
            wait "$APP_PID" || code=$?
            APP_PID=""
            [ "$code" -eq 0 ] || fail "el programa terminó con el código $code"
            return 0
        fi
        sleep 0.05
    done
    fail "el programa no termina"
}

# screen_hash [window]: a digest of the pixels of the window, or of the whole screen.
screen_hash() {
    if [ -n "${1:-}" ]; then xwd -silent -id "$1"; else xwd -silent -root; fi | md5sum | cut -d' ' -f1
}

# settle <window or ""> <hash before> <ms>: waits for the window (or the whole screen) to differ
# from <hash before> (its screen_hash taken before an action; empty: no change is awaited) and
# then to show the same picture twice in a row. False when that has not happened in <ms> ms.
settle() {
    local win=$1 before=$2 end=$(($(now_ms) + $3)) last="" now
    while [ "$(now_ms)" -lt "$end" ]; do
        now=$(screen_hash "$win" 2>/dev/null || true)
        if [ -n "$before" ]; then
            [ "$now" = "$before" ] || before=""
        elif [ "$now" = "$last" ]; then
            return 0
        fi
        last=$now
        sleep 0.02
    done
    return 1
}

# wait_still [seconds]: waits until the screen has stopped changing (the end of a repaint).
wait_still() {
    settle "" "" $((${1:-10} * 1000)) || fail "la pantalla no deja de cambiar"
}

# geometry <window>: sets WX, WY, WW, WH. (Under a reparenting window manager xdotool counts
# the frame's offset twice; xwininfo's absolute position is the window's own.)
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    WX=$X WY=$Y WW=$WIDTH WH=$HEIGHT
    if [ -n "${VADOV_E2E_WINE:-}" ]; then
        WX=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
        WY=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
    fi
}

# click_dlu <window> <template width> <template height> <x> <y> [button count]: clicks the
# point (x, y), in dialog units of the window's template, measured from its client area.
click_dlu() {
    local win=$1 tcx=$2 tcy=$3 x=$4 y=$5 repeat=${6:-1}
    geometry "$win"
    local px=$((WX + x * WW / tcx)) py=$((WY + y * WH / tcy)) before
    before=$(screen_hash "$win")
    # Clicks of a double click 80 ms apart; after the last one xdotool need not wait.
    xdotool mousemove "$px" "$py" click --repeat "$repeat" --delay $((repeat > 1 ? 80 : 1)) 1
    park_mouse
    # The click has taken effect once the window shows it; a click that changes nothing in it
    # (an option already chosen) is given the time such a change would take.
    settle "$win" "$before" 300 || true
}

park_mouse() {
    xdotool mousemove 1020 760
}

# type_replacing <text>: replaces the text of the focused edit (Backspace never reaches the
# number edits, so the old text is selected and typed over).
type_replacing() {
    local win before
    win=$(xdotool getwindowfocus)
    before=$(screen_hash "$win")
    xdotool key Home shift+End
    if [ -n "$1" ]; then xdotool type --delay 20 "$1"; else xdotool key Delete; fi
    settle "$win" "$before" 300 || true
}

# tabs <count> [delay ms]: presses Tab that many times, in chunks. Times are written with two
# decimals, so hits less than 5 ms apart would read as 0: the delay keeps them apart. A slower
# build (the sanitizers') sets E2E_TAB_DELAY higher, so that keys do not pile up in its queue.
# In a grid, returns once the grid shows the hits (its crossed-out cells no longer change).
tabs() {
    local left=$1 delay=${2:-${E2E_TAB_DELAY:-6}} chunk
    while [ "$left" -gt 0 ]; do
        chunk=$((left > 500 ? 500 : left))
        # shellcheck disable=SC2046
        xdotool key --delay "$delay" $(printf 'Tab %.0s' $(seq 1 "$chunk"))
        left=$((left - chunk))
    done
    wait_cells_still
}

# numbered_cells: how many cells of the grid on the screen show a number (the others are
# crossed out, blank); -1 when no grid is shown. The cells are found by their grey border, and
# a cell shows a number when its inside holds dark pixels enough for two digits: far more than
# the distraction line, one pixel wide, leaves in it.
numbered_cells() {
    local box
    xwd -root -silent | convert xwd:- "$WORK/cells.ppm"
    box=$(convert "$WORK/cells.ppm" -fill white +opaque '#B6B6B6' -format '%@' info: 2>/dev/null)
    case "$box" in 0x0* | "" | [0-9]x* | [0-9][0-9]x*) echo -1; return ;; esac
    # The ten columns of cells span 9 x 16 + 12 dialog units, the ten rows 9 x 14 + 12; each
    # cell is 12 x 12 units, of which the inner 8 x 8 are looked at.
    convert "$WORK/cells.ppm" -crop "$box" +repage -colorspace gray -depth 8 -compress none pgm:- |
        awk '/^#/ { next } { for (i = 1; i <= NF; i++) v[n++] = $i }
            END {
                w = v[1]; h = v[2]; p = 4
                for (y = 0; y < h; y++) {
                    uy = y * 138 / h; r = int(uy / 14); iy = uy - 14 * r
                    if (iy < 2 || iy > 10) { p += w; continue }
                    for (x = 0; x < w; x++)
                        if (v[p++] < 96) {
                            ux = x * 156 / w; c = int(ux / 16); ix = ux - 16 * c
                            if (ix >= 2 && ix <= 10) dark[r * 10 + c]++
                        }
                }
                for (k = 0; k < 100; k++) if (dark[k] >= 30) count++
                print count + 0
            }'
}

# wait_numbered_cells COUNT MS WHY: waits up to MS milliseconds for COUNT cells showing a
# number (2 in the preliminary task, 100 in the test), and fails saying WHY otherwise.
wait_numbered_cells() {
    local end=$(($(now_ms) + $2))
    until [ "$(numbered_cells)" -eq "$1" ]; do
        [ "$(now_ms)" -lt "$end" ] || fail "$3"
        sleep 0.05
    done
}

# wait_cells_still [seconds]: waits until two readings of numbered_cells in a row agree.
wait_cells_still() {
    local end=$(($(now_ms) + ${1:-10} * 1000)) last="" now
    while [ "$(now_ms)" -lt "$end" ]; do
        now=$(numbered_cells)
        [ "$now" = "$last" ] && return 0
        last=$now
    done
    fail "la cuadrícula no deja de cambiar"
}

# is_blank <window>: true when the window covers the whole screen (the blank behind a grid).
is_blank() {
    local shape
    shape=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=' |
        cut -d= -f2 | tr '\n' ' ') || return 1
    [ "$shape" = "0 0 $(xdotool getdisplaygeometry) " ]
}

# wait_grid [seconds]: after "Hacer Test", waits until the blank covers the screen, holds the
# keyboard focus and shows the grid with all its cells.
wait_grid() {
    local end=$(($(now_ms) + ${1:-20} * 1000)) focus
    while [ "$(now_ms)" -lt "$end" ]; do
        focus=$(xdotool getwindowfocus 2>/dev/null || true)
        # The grid is drawn whole at once, so cells on the screen mean the whole grid is there.
        if [ -n "$focus" ] && is_blank "$focus" && [ "$(numbered_cells)" -gt 0 ]; then return 0; fi
        sleep 0.05
    done
    fail "no aparece la cuadrícula del test"
}

# grid_gone: true when no window of the program covers the whole screen.
grid_gone() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Vadov$' 2>/dev/null || true); do
        is_blank "$id" && return 1
    done
    return 0
}

# wait_grid_closed [seconds]: after closing a grid, waits until the blank has gone and the
# screen has been repainted.
wait_grid_closed() {
    local end=$(($(now_ms) + ${1:-20} * 1000))
    until grid_gone; do
        [ "$(now_ms)" -lt "$end" ] || fail "la cuadrícula no se cierra"
        sleep 0.05
    done
    wait_still
}

# tabs_until <cells left> <most tabs> [delay ms]: presses Tab in the running grid until no
# more than <cells left> cells show a number (with "Tachar números" the hit ones are blank), or
# until <most tabs> have been pressed. Between bursts it looks at the grid; each burst is about
# as long as the hits still missing need, so few Tabs are pressed after the last hit.
tabs_until() {
    local target=$1 most=$2 delay=${3:-${E2E_TAB_DELAY:-6}} sent=0 left chunk
    while :; do
        left=$(numbered_cells)
        [ "$left" -ge 0 ] || fail "no se ve la cuadrícula"
        if [ "$left" -le "$target" ]; then
            # A look taken while the grid is redrawn (a reshuffle, a slow window system) can
            # count too few: the presses end on a count that holds on a still screen.
            wait_cells_still
            left=$(numbered_cells)
        fi
        [ "$left" -gt "$target" ] && [ "$sent" -lt "$most" ] || break
        chunk=$(((left - target) * 30))
        chunk=$((chunk < 100 ? 100 : chunk > 1000 ? 1000 : chunk))
        chunk=$((chunk > most - sent ? most - sent : chunk))
        # shellcheck disable=SC2046
        xdotool key --delay "$delay" $(printf 'Tab %.0s' $(seq 1 "$chunk"))
        sent=$((sent + chunk))
    done
    wait_cells_still
}

# shot <name> [crop]: a screenshot of the whole screen, or of a crop WxH+X+Y. Silent: import
# would ring the X server's bell, which the tests of the beep listen to.
shot() {
    if [ -n "${2:-}" ]; then
        import -silent -window root -crop "$2" +repage "$SHOTS/$1.png"
    else
        import -silent -window root "$SHOTS/$1.png"
    fi
}

# same_images <a> <b>: true when the two screenshots have no differing pixel.
same_images() {
    local diff
    diff=$(compare -metric AE "$SHOTS/$1.png" "$SHOTS/$2.png" null: 2>&1 || true)
    [ "$diff" = "0" ]
}

# wait_lines <file> <count> [seconds]: true once the file holds at least that many lines, false
# when it still does not after that time (the checks that follow then say what is wrong).
wait_lines() {
    local end=$(($(now_ms) + ${3:-10} * 1000))
    until [ -f "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ]; do
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep 0.05
    done
}

# field_count <file> <line>: the number of TAB-separated fields of a line.
field_count() {
    sed -n "$2p" "$1" | tr -d '\r' | awk -F'\t' '{ print NF }'
}

# A hit's time is the time from the hit before, in hundredths, taken from the press's own stamp:
# a program that is busy for a moment no longer pulls queued presses together. The stamp is the
# X server's, given as it reads xdotool's key, in whole milliseconds: when the server itself is
# held up on a loaded machine, two keys sent 6 ms apart are read together and the second reads
# 0,00. A whole test's record may so hold a few hits of 0,00; more than this many is a fault.
MOST_UNTIMED_HITS=2

# zero_times <file> <line> <first field> <last field>: how many of those fields read 0,00.
zero_times() {
    sed -n "$2p" "$1" | tr -d '\r' | awk -F'\t' -v a="$3" -v b="$4" \
        '{ n = 0; for (i = a; i <= b; i++) if ($i == "0,00") n++; print n }'
}

# panel_shot <name> <window>: a screenshot of the lower half of a main window (the chart),
# once the screen has stopped changing.
panel_shot() {
    wait_still
    geometry "$2"
    shot "$1" "${WW}x$((WH / 2))+${WX}+$((WY + WH / 2))"
}

# pixels_differing <a> <b>: how many pixels differ between two screenshots.
pixels_differing() {
    { compare -metric AE "$SHOTS/$1.png" "$SHOTS/$2.png" null: 2>&1 || true; } | awk '{ print int($1) }'
}

# choose_record <index>: in the open record chooser, double-clicks the entry and closes it
# (Escape; under Wine "Cancelar" is clicked: as with the about box, on a loaded machine Wine may
# leave the chooser with the X focus but not active, and Escape is lost).
choose_record() {
    local chooser row=16 before
    chooser=$(wait_window '^Elecci')
    wait_still
    geometry "$chooser"
    local top=$((WY + 44 * WH / 104))
    before=$(screen_hash)
    xdotool mousemove $((WX + WW / 2)) $((top + 2 + row * $1 + row / 2)) click --repeat 2 --delay 60 1
    park_mouse
    # The chosen record is drawn behind the chooser, and the entry shown as chosen.
    settle "" "$before" 500 || true
    if [ -n "${VADOV_E2E_WINE:-}" ]; then
        click_dlu "$chooser" 110 104 52 34      # "Cancelar"
    else
        xdotool key Escape
    fi
    wait_gone '^Elecci' || fail "el selector de registros no se cierra"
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

# wait_focus <window> [seconds]: waits until the window holds the keyboard focus, so that keys
# go to it, and the screen has stopped changing.
wait_focus() {
    local end=$(($(now_ms) + ${2:-10} * 1000))
    until [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$1" ]; do
        [ "$(now_ms)" -lt "$end" ] || fail "la ventana $1 no recibe el teclado"
        sleep 0.05
    done
    wait_still
}

# continue_about_box: once the about box is there and has the keyboard (a loaded machine shows a
# window before it gets the keyboard, and a key sent then is lost), "Continuar" by Return. Under
# Wine on a loaded machine the box can have the X keyboard focus while Wine never makes it the
# active window (no focus on "Continuar", Return lost for good): there the button is clicked, as
# a user would click it, which activates it whatever Wine's state.
continue_about_box() {
    local about
    about=$(wait_window '^Tesmira')
    wait_focus "$about"
    if [ -n "${VADOV_E2E_WINE:-}" ]; then
        click_dlu "$about" 139 141 72 122       # "Continuar"
    else
        xdotool key Return
    fi
}

# accept_file_dialog <name>: in the open "File Open" dialog, types a name and accepts.
accept_file_dialog() {
    local dialog
    dialog=$(wait_window '^File Open')
    wait_focus "$dialog"
    xdotool type --delay 20 "$1"
    xdotool key Return
}
