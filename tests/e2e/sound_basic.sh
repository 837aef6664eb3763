#!/usr/bin/env bash
# The sound as heard in vadov-basic: with the metronome at 120 beats per minute and presses on
# cells, the recording of the sound server holds every beat 500 ms apart and one beep per miss
# (a hit is silent in this edition; hit numbers are crossed out, so a hit shows).
source "$(dirname "$0")/sound_lib.sh"
W=248 H=301 PERIOD=500

open_main vadov-basic
click_dlu "$main" $W $H 155 112         # "Ninguna"
click_dlu "$main" $W $H 231 111         # "Metrónomo"
type_replacing 120
click_dlu "$main" $W $H 192 19          # file name box
type_replacing sonido.tbl
click_dlu "$main" $W $H 73 131          # "Hacer Test"
wait_grid
# The test's first second (the screen blanked, the grid drawn) passes before the recording.
sleep 1
grid_box
start_recording
sleep 1.2
cells=("1 8" "6 2" "9 5" "3 0")
for cell in "${cells[@]}"; do
    # shellcheck disable=SC2086
    press_off_beat $PERIOD $cell
    sleep 0.3
done
sleep 1.2
stop_recording
# Screenshots only now: they load the X server, and the program's timers with it.
misses=0
for cell in "${cells[@]}"; do
    # shellcheck disable=SC2086
    cell_blank $cell || misses=$((misses + 1))
done
xdotool key alt+F4
main=$(wait_window '^Vadov$')
check_beeps $PERIOD $misses
click_dlu "$main" $W $H 130 131         # "Salir"
wait_exit
echo "correcto"
