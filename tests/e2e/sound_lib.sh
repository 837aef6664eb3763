#!/usr/bin/env bash
# Steps of the end-to-end tests of the sound as heard, on top of lib.sh. The test command starts
# a sound server of its own (tests/sound/sound_server.sh, in VADOV_SOUND_DIR); the program under
# test reaches it through PULSE_SERVER, and its null sink's monitor is recorded with parec.
# VADOV_SOUND_ANALYSE is the program that finds the beeps in a recording; VADOV_SOUND_KEEP, when
# set, names a file that keeps a copy of the recording.
# Where the sound server plays the beeps, the X server's bell never rings (bell_lib.sh).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/bell_lib.sh"
: "${VADOV_SOUND_DIR:?no sound server}" "${VADOV_SOUND_ANALYSE:?}"
export PULSE_SERVER="unix:$VADOV_SOUND_DIR/native"
RATE=44100
REC_PID=""
REC="$WORK/recording.raw"
trap 'stop_recording; stop_bells; cleanup' EXIT
listen_bells

# start_recording: records the null sink's monitor into $REC until stop_recording.
start_recording() {
    parec -d vadov_null.monitor --raw --format=s16le --rate=$RATE --channels=1 \
        --latency-msec=5 >"$REC" 2>"$WORK/parec.log" &
    REC_PID=$!
    for _ in $(seq 1 100); do
        [ -s "$REC" ] && return 0
        sleep 0.05
    done
    fail "parec no graba: $(cat "$WORK/parec.log")"
}

stop_recording() {
    if [ -n "$REC_PID" ]; then
        kill -INT "$REC_PID" 2>/dev/null || true
        wait "$REC_PID" 2>/dev/null || true
        REC_PID=""
    fi
}

# grid_box: sets GX, GY, GW, GH to the grid's frame on the screen (the only thing drawn on the
# blank screen while the test runs without a line).
grid_box() {
    shot grid
    local box
    box=$(convert "$SHOTS/grid.png" -shave 2x2 -trim -format '%w %h %X %Y' info:)
    read -r GW GH GX GY <<<"$box"
    GX=$((GX + 2)) GY=$((GY + 2))
    [ "$GW" -gt 200 ] && [ "$GH" -gt 200 ] || fail "no se encuentra la cuadrícula ($box)"
}

# cell_point <row> <column>: sets CX, CY to the centre of that cell (template: 169 x 163 units,
# cells 12 x 12 at 7 + 16 c, 12 + 14 r).
cell_point() {
    CX=$((GX + (13 + 16 * $2) * GW / 169)) CY=$((GY + (18 + 14 * $1) * GH / 163))
}

# press_off_beat <period ms> <row> <column>: clicks the cell half a period after a beat that
# the recording has heard, so that its beep stands apart from the metronome's.
press_off_beat() {
    local delay
    delay=$("$VADOV_SOUND_ANALYSE" wait "$REC" $RATE "$1")
    cell_point "$2" "$3"
    xdotool mousemove "$CX" "$CY"
    sleep "$delay"
    xdotool click 1
}

# cell_blank <row> <column>: true when the cell shows no number (crossed out by a hit).
cell_blank() {
    cell_point "$1" "$2"
    shot cell "10x8+$((CX - 5))+$((CY - 4))"
    [ "$(convert "$SHOTS/cell.png" -colorspace gray -format '%[fx:minima < 0.4 ? 0 : 1]' info:)" = 1 ]
}

# check_beeps <period ms> <expected others>: the recording holds one metronome beat per period
# recorded (± 1, none left out), spaced by the period (median within 2 ms, SD at most 2 ms), and
# exactly the expected number of other beeps.
check_beeps() {
    local figures duration beats gaps median sd others offplace expected
    figures=$("$VADOV_SOUND_ANALYSE" metronome "$REC" $RATE "$1")
    [ -z "${VADOV_SOUND_KEEP:-}" ] || cp "$REC" "$VADOV_SOUND_KEEP"
    echo "$figures"
    read -r duration beats gaps median sd others offplace <<<"$(head -n 1 <<<"$figures" |
        sed 's/[a-z]*=//g')"
    expected=$(awk -v d="$duration" -v p="$1" 'BEGIN { printf "%d", d * 1000 / p }')
    [ $((beats - expected)) -le 1 ] && [ $((expected - beats)) -le 1 ] ||
        fail "$beats golpes de metrónomo en $duration s, se esperaban $expected"
    [ "$gaps" -eq 0 ] || fail "faltan $gaps golpes de metrónomo"
    awk -v m="$median" -v p="$1" 'BEGIN { exit !(m - p <= 2 && p - m <= 2) }' ||
        fail "los golpes distan $median ms, no $1"
    awk -v s="$sd" 'BEGIN { exit !(s <= 2) }' || fail "la dispersión de los golpes es $sd ms"
    [ "$others" -eq "$2" ] || fail "$others pitidos fuera del metrónomo, se esperaban $2"
    [ "$(bells)" -eq 0 ] || fail "suena la campana $(bells) veces con el servidor de sonido"
}
