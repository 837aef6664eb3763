#!/usr/bin/env bash
# The X server's bell as heard by a listener of the test's own (VADOV_BELL_LISTENER, see
# tests/bell_tool), on top of lib.sh: listen_bells starts it, bells counts what has rung since.
: "${VADOV_BELL_LISTENER:?}"
BELLS="$WORK/bells.txt"
LISTEN_PID=""

# listen_bells: starts the listener and waits until it listens.
listen_bells() {
    "$VADOV_BELL_LISTENER" >"$BELLS" &
    LISTEN_PID=$!
    for _ in $(seq 1 100); do
        [ -s "$BELLS" ] && break
        sleep 0.05
    done
    [ "$(head -n 1 "$BELLS")" = ready ] || fail "no se pueden oír las campanas del servidor X"
}

stop_bells() {
    [ -z "$LISTEN_PID" ] || kill "$LISTEN_PID" 2>/dev/null || true
    LISTEN_PID=""
}

# bells: how many bells have rung so far.
bells() { tail -n +2 "$BELLS" | wc -l; }
