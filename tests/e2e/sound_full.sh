#!/usr/bin/env bash
# The sound as heard in vadov: with the metronome at 200 ms and presses on cells (hits and
# misses beep alike in this edition), the recording of the sound server holds every beat at its
# period and one beep per press.
source "$(dirname "$0")/sound_lib.sh"
W=344 H=244 PERIOD=200

open_main vadov
click_dlu "$main" $W $H 327 68          # "Aleatorizar (s)"
type_replacing 0
click_dlu "$main" $W $H 327 79          # "Metrónomo (ms)"
type_replacing $PERIOD
click_dlu "$main" $W $H 327 90          # time limit
type_replacing 0
click_dlu "$main" $W $H 192 19          # file name box
type_replacing sonido.tbl
click_dlu "$main" $W $H 117 104         # "Hacer Test"
wait_grid
# The test's first second (the screen blanked, the grid drawn) passes before the recording.
sleep 1
grid_box
start_recording
sleep 1
presses=0
for cell in "2 3" "5 7" "8 1" "4 4"; do
    # shellcheck disable=SC2086
    press_off_beat $PERIOD $cell
    presses=$((presses + 1))
    sleep 0.4
done
sleep 1
stop_recording
xdotool key alt+F4
main=$(wait_window '^Vadov$')
check_beeps $PERIOD $presses
click_dlu "$main" $W $H 167 104         # "Salir"
wait_exit
echo "correcto"
