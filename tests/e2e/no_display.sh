#!/usr/bin/env bash
# With no display to show its windows on, the program says so in Spanish on standard error,
# alone, and ends with exit code 1: with no display named at all, with an X display where no
# server answers, and with a Wayland display where no compositor answers. Argument: the program.
source "$(dirname "$0")/lib.sh"

runtime="$WORK/runtime"
mkdir -m 700 "$runtime"
# run_without <label> <env settings...>: runs the program with only those display settings.
run_without() {
    local label=$1 code=0
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        XDG_RUNTIME_DIR="$runtime" "$@" timeout 20 "$BIN_DIR/$program" \
        >"$WORK/out" 2>"$WORK/err" || code=$?
    [ "$code" -eq 1 ] || fail "$label: el programa termina con el código $code: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "$label: escribe en la salida estándar: $(cat "$WORK/out")"
    grep -q '^Vadov: no hay ninguna pantalla' "$WORK/err" ||
        fail "$label: no lo dice: $(cat "$WORK/err")"
    # Nothing of Qt's own English report of the plugins it tried.
    if grep -qiE 'plugin|qt\.qpa|could not|abort' "$WORK/err"; then
        fail "$label: dice más: $(cat "$WORK/err")"
    fi
}

program=$1
run_without "sin pantalla"
dead=1000
while [ -e "/tmp/.X11-unix/X$dead" ] || [ -e "/tmp/.X$dead-lock" ]; do dead=$((dead + 1)); done
run_without "pantalla X sin servidor" DISPLAY=":$dead"
run_without "sesión Wayland sin compositor" XDG_SESSION_TYPE=wayland
echo "correcto: $program"
