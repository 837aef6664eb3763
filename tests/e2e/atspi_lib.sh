#!/usr/bin/env bash
# The tests that read a program as a screen reader does: the session's accessibility bus, as a
# desktop starts it (Qt then always speaks to it), and a window manager (openbox). Sourced after
# lib.sh; ATSPI_APP names the program's application in the accessibility tree.
#   start_atspi_desktop   starts both; the test's exit stops them
#   walk <check> ...      tests/e2e/atspi_walk.py on the program
#   check_windows <label> <text>...
#                         the walk of every window finds no fault, and each text in what it read
ATSPI_PID=""
WM_PID=""

# Debian's Python, which has the AT-SPI binding (not one that PATH may find first).
walk() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi_walk.py" "${ATSPI_APP:?}" "$@"; }

start_atspi_desktop() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/atspi.log" 2>&1 &
    ATSPI_PID=$!
    trap 'kill "$ATSPI_PID" 2>/dev/null || true; kill "${WM_PID:-0}" 2>/dev/null || true; cleanup' EXIT
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
    openbox --sm-disable >"$WORK/wm.log" 2>&1 &
    WM_PID=$!
    local end=$(($(now_ms) + 20000))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ "$(now_ms)" -lt "$end" ] || fail "openbox no arranca"
        sleep 0.05
    done
}

check_windows() {
    local label=$1 text
    shift
    walk windows >"$WORK/tree.txt" 2>"$WORK/faults.txt" ||
        fail "$label: $(cat "$WORK/faults.txt")"$'\n'"$(cat "$WORK/tree.txt")"
    for text in "$@"; do
        grep -qF -- "$text" "$WORK/tree.txt" ||
            fail "$label: falta «$text» en"$'\n'"$(cat "$WORK/tree.txt")"
    done
    cp "$WORK/tree.txt" "$SHOTS/tree-$label.txt" 2>/dev/null || true
}

# wait_read <label> <text> [seconds]: walks every window until what it reads holds the text
# (a menu opened by a key shows a moment after it), then checks it as check_windows does.
wait_read() {
    local label=$1 text=$2 end=$(($(now_ms) + ${3:-10} * 1000))
    until walk windows 2>/dev/null | grep -qF -- "$text"; do
        [ "$(now_ms)" -lt "$end" ] || break
        sleep 0.2
    done
    check_windows "$label" "$text"
}
