#!/usr/bin/env bash
# The Windows build's beep under Wine, heard through a sound server of the test's own: Wine's
# winepulse plays into PulseAudio's null sink, whose monitor is recorded here. Each Play of the
# platform's wave output (beep_caller_win.exe: beeps 150-250 ms apart, then pairs 25 ms apart)
# is one beep in the recording, and the second beep of a pair cuts the first off: the sound
# falls silent and rises again about 25 ms after the first began, not after the first has
# sounded whole (70 ms), and the second is not lost in the first (no onset of its own).
#   VADOV_BEEP_CALLER   the Windows program; VADOV_SOUND_ANALYSE finds the beeps in a recording
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
export WINEPREFIX=${VADOV_WINE_PREFIX:?}
caller=${VADOV_BEEP_CALLER:?} analyse=${VADOV_SOUND_ANALYSE:?}
# shellcheck source=tests/windows/wine-env
. "$here/tests/windows/wine-env"
wine_env "$here"
work=$(mktemp -d)
sound=$work/sound
rec_pid=""
cleanup() {
    [ -z "$rec_pid" ] || kill "$rec_pid" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    bash "$here/tests/sound/sound_server.sh" stop "$sound" || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FALLO: $*" >&2; exit 1; }

# The prefix's Wine processes of an earlier step hold the display that step had; this one
# needs none.
wineserver -k 2>/dev/null || true
unset DISPLAY WAYLAND_DISPLAY
bash "$here/tests/sound/sound_server.sh" start "$sound"
export PULSE_SERVER=unix:$sound/native PULSE_RUNTIME_PATH=$sound/pulse
parec -d vadov_null.monitor --raw --format=s16le --rate=44100 --channels=1 --latency-msec=5 \
    >"$work/rec.raw" 2>"$work/parec.log" &
rec_pid=$!
for _ in $(seq 1 100); do [ -s "$work/rec.raw" ] && break; sleep 0.05; done
[ -s "$work/rec.raw" ] || fail "parec no graba: $(cat "$work/parec.log")"

wine "$caller" 2 3 >"$work/calls" 2>"$work/caller.err" ||
    fail "beep_caller_win no suena: $(cat "$work/caller.err")"
tr -d '\r' <"$work/calls" >"$work/calls.txt"
# What is still in the server's pipe reaches the recording.
sleep 0.3
kill -INT "$rec_pid"
wait "$rec_pid" 2>/dev/null || true
rec_pid=""
# Wine's wave output, started again while it sounds, may let a fraction of a millisecond of the
# old beep through just before the new one (onsets under 1 ms apart): onsets less than 1.5 ms
# apart are one start. (The end of a beep held back and played before the next one, as Wine's
# output does with a clip that ends with the sound, puts 3-6 ms between them.)
"$analyse" onsets "$work/rec.raw" 44100 |
    awk 'NR == 1 || $1 - last >= 1.5 { print } { last = $1 }' >"$work/onsets"
cat "$work/calls.txt" "$work/onsets"

calls=$(wc -l <"$work/calls.txt")
[ "$calls" -ge 6 ] || fail "solo $calls llamadas"
! grep -q ' 0$' "$work/calls.txt" || fail "Play dice que no hay salida de sonido"
heard=$(wc -l <"$work/onsets")
[ "$heard" -eq "$calls" ] || fail "$heard pitidos en la grabación para $calls llamadas"
# The onsets of the beeps 150-250 ms apart keep their calls' spacing (each beep's latency
# varies by up to about 20 ms under Wine).
paste <(grep ' single ' "$work/calls.txt" | awk '{ printf "%.3f\n", $2 * 1000 }') \
      <(head -n "$(grep -c ' single ' "$work/calls.txt")" "$work/onsets") |
    awk 'NR > 1 { d = ($1 - c) - ($2 - o); if (d > 30 || d < -30) bad++ } { c = $1; o = $2 }
         END { exit bad > 0 }' || fail "los pitidos no siguen a sus llamadas"
# The last six onsets are the three pairs: the second comes 25 ms after the first, give or take
# the latencies of both (the first may start up to about 20 ms late, so that the two are only
# 5 ms apart), and well before the first would have ended.
tail -n 6 "$work/onsets" | awk 'NR % 2 == 1 { first = $1 } NR % 2 == 0 {
        apart = $1 - first; if (apart < 3 || apart > 50) { print "separados " apart " ms"; bad++ } }
    END { exit bad > 0 }' || fail "el segundo pitido de un par no corta el primero"
