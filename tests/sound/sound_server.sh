#!/usr/bin/env bash
# A sound server of the tests' own: PulseAudio with one null sink, "vadov_null", whose monitor
# "vadov_null.monitor" the tests record; it runs as the user who runs the tests (root too) with
# its runtime folder, configuration and socket all in <dir>, and clients reach it at
# unix:<dir>/native. The sink does not rewind: one that does holds back what its monitor
# records by as much as it may rewind, so the recording would lag the sound by up to 2 s.
#   sound_server.sh start <dir>   starts it and waits until it answers
#   sound_server.sh stop <dir>    ends it and waits until it is gone
#   sound_server.sh unplug <dir>  takes the sink away, as an output unplugged with no other one:
#                                 the streams playing to it end
#   sound_server.sh plug <dir>    brings the sink back
set -euo pipefail
action=${1:?start, stop, unplug or plug} dir=${2:?runtime folder}
sink="module-null-sink sink_name=vadov_null rate=44100 norewinds=1"

server_env() {
    export HOME="$dir" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir/config" PULSE_RUNTIME_PATH="$dir/pulse"
    export PULSE_SERVER="unix:$dir/native"
    # Each server the tests start is one user's only server: on a session bus it would claim
    # the bus's one name for PulseAudio, and a second server on the same bus (the window test's
    # beside the fixture's) would not start. Without a bus or a display it looks for neither.
    unset DISPLAY DBUS_SESSION_BUS_ADDRESS
}

case $action in
start)
    command -v pulseaudio >/dev/null || { echo "falta pulseaudio (scripts/install-deps)" >&2; exit 1; }
    "$0" stop "$dir" 2>/dev/null || true
    mkdir -p "$dir/config" "$dir/pulse"
    chmod 700 "$dir" "$dir/pulse"
    (
        server_env
        # -n: none of the system's default modules, only the null sink and the socket.
        setsid pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
            --log-target=stderr --log-level=warning \
            --load="$sink" \
            --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
            </dev/null >"$dir/server.log" 2>&1 &
        echo $! >"$dir/server.pid"
    )
    server_env
    for _ in $(seq 1 100); do
        if pactl info >/dev/null 2>&1; then exit 0; fi
        kill -0 "$(cat "$dir/server.pid")" 2>/dev/null || break
        sleep 0.1
    done
    echo "el servidor de sonido no arranca:" >&2
    cat "$dir/server.log" >&2
    kill "$(cat "$dir/server.pid")" 2>/dev/null || true
    exit 1
    ;;
stop)
    [ -f "$dir/server.pid" ] || exit 0
    pid=$(cat "$dir/server.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null || true
    rm -rf "$dir"
    ;;
unplug)
    server_env
    module=$(pactl list short modules | awk '$2 == "module-null-sink" { print $1 }')
    [ -n "$module" ] || { echo "no hay salida que desenchufar" >&2; exit 1; }
    pactl unload-module "$module"
    ;;
plug)
    server_env
    # shellcheck disable=SC2086
    pactl load-module $sink >/dev/null
    ;;
*)
    echo "usage: sound_server.sh start|stop|unplug|plug <dir>" >&2
    exit 2
    ;;
esac
