#!/usr/bin/env bash
# On a desktop whose compositor grows a newly shown window into place (GNOME's mutter on
# Wayland), the grid of each test reaches the screen soon after StartTime: the test screen waits
# out the effect, blank, before the test starts. Arguments: the desktop (as desktop.sh takes it),
# the grid benchmark program, the most milliseconds allowed for the p90 of the time from
# StartTime to the first frame with the grid.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/desktop_lib.sh"

kind=$1 bench=$2 limit=$3
read -r SCREEN_W SCREEN_H <<<"$(xdotool getdisplaygeometry)"
start_desktop "$kind"
BENCH_SCREEN_DISPLAY=$DISPLAY "${PROGRAM_ENV[@]}" "$bench" 10 "$limit" >"$WORK/bench.log" 2>&1 ||
    fail "$(grep -E 'run |platform|FALLO' "$WORK/bench.log" | tail -12)"
grep -q '^platform wayland' "$WORK/bench.log" || fail "el programa no usa Wayland: $(tail -3 "$WORK/bench.log")"
echo "correcto: $(grep '^platform' "$WORK/bench.log")"
