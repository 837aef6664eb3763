#!/usr/bin/env bash
# The beep without a sound server: where none runs, every beep of vadov rings the X server's
# bell instead, as the server reports to a listener of its own: one bell per press on a cell
# (hits and misses beep alike in this edition), and the metronome's beats at their period.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/bell_lib.sh"
W=344 H=244 PERIOD=200 PRESSES=20
# Nothing answers there: the program finds no sound server.
export PULSE_SERVER="unix:$WORK/no-server"
trap 'stop_bells; cleanup' EXIT
listen_bells

# wait_bells <count> [seconds]: true once that many bells have rung.
wait_bells() {
    local end=$(($(now_ms) + ${2:-5} * 1000))
    until [ "$(bells)" -ge "$1" ]; do
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep 0.05
    done
}

# run_test <metronome ms>: sets the metronome and starts a test.
run_test() {
    click_dlu "$main" $W $H 327 79      # "Metrónomo (ms)"
    type_replacing "$1"
    click_dlu "$main" $W $H 117 104     # "Hacer Test"
    wait_grid
}

open_main vadov
click_dlu "$main" $W $H 327 68          # "Aleatorizar (s)"
type_replacing 0
click_dlu "$main" $W $H 327 90          # time limit
type_replacing 0
click_dlu "$main" $W $H 192 19          # file name box
type_replacing campana.tbl
[ "$(bells)" -eq 0 ] || fail "suena la campana antes del test"

# Presses without the metronome: one bell each, and no other.
run_test 0
before=$(bells)
xdotool key --delay 40 $(printf 'Tab %.0s' $(seq 1 $PRESSES))
wait_bells $((before + PRESSES)) || fail "$(($(bells) - before)) campanas por $PRESSES pulsaciones"
sleep 0.3
[ "$(bells)" -eq $((before + PRESSES)) ] ||
    fail "$(($(bells) - before)) campanas por $PRESSES pulsaciones"
xdotool key alt+F4
wait_grid_closed

# The metronome alone: a bell at each beat for as long as the test runs.
run_test $PERIOD
before=$(bells)
wait_bells $((before + 11)) 5 || fail "el metrónomo da $(($(bells) - before)) campanas en 5 s"
xdotool key alt+F4
wait_grid_closed
# The server's times of the first eleven beats heard: ten gaps, each near the period.
gaps=$(tail -n +$((before + 2)) "$BELLS" | awk 'NR > 1 { print $1 - last } { last = $1 }' |
    head -n 10)
echo "intervalos del metrónomo (ms):" $gaps
[ "$(wc -l <<<"$gaps")" -eq 10 ] || fail "faltan golpes de metrónomo"
awk -v p=$PERIOD '{ if ($1 < p - 30 || $1 > p + 30) bad++ } END { exit bad > 0 }' <<<"$gaps" ||
    fail "los golpes de metrónomo no distan $PERIOD ms: $gaps"

click_dlu "$main" $W $H 167 104         # "Salir"
wait_exit
echo "correcto"
