#!/usr/bin/env bash
# On a desktop whose compositor grows a newly shown window into place (GNOME's mutter, on X and
# on Wayland), the grid of each test reaches the screen soon after StartTime: the test screen
# waits out the effect, blank, before the test starts. On every desktop, tests that follow each
# other within a second each show their grid alone, over the whole screen (weston's XWayland
# once placed the test screen of the second below its panel). Arguments: the desktop (as desktop.sh
# takes it), the Qt platform the program must be on there, the grid benchmark program, the most
# milliseconds allowed for the median of the time from StartTime to the first frame with the
# grid.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/desktop_lib.sh"

kind=$1 platform=$2 bench=$3 limit=$4
read -r SCREEN_W SCREEN_H <<<"$(xdotool getdisplaygeometry)"
start_desktop "$kind"
desktop_park_mouse
BENCH_SCREEN_DISPLAY=$DISPLAY "${PROGRAM_ENV[@]}" "$bench" 10 "$limit" >"$WORK/bench.log" 2>&1 ||
    fail "$(grep -E 'run |platform|FALLO' "$WORK/bench.log" | tail -12)"
grep -q "^platform $platform" "$WORK/bench.log" ||
    fail "el programa no usa $platform: $(tail -3 "$WORK/bench.log")"
echo "correcto: $(grep '^platform' "$WORK/bench.log")"
