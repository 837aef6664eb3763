#!/usr/bin/env bash
# Takes the picture of the main window shipped with the package: starts the full edition on the
# X display it is given (xvfb-run), passes the about box and saves the main window as a PNG.
# Usage: screenshot.sh <folder of the programs> <output.png>
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
out=$2
work=$(mktemp -d /tmp/vadovXXXX)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# wait_window <title regex>: prints the id of the visible window with that title.
wait_window() {
    local id
    for _ in $(seq 1 200); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    echo "screenshot.sh: no aparece la ventana '$1'" >&2
    return 1
}

# The folder listing of the main window shows where the program was started: an empty folder
# named like an examiner's, so the picture holds nothing of the build machine.
mkdir -p "$work/resultados"
(cd "$work/resultados" && exec "$bin_dir/vadov") >"$work/vadov.log" 2>&1 &
pid=$!
wait_window '^Tesmira' >/dev/null
xdotool key Return
win=$(wait_window '^Vadov$')
# The window is mapped before its first paint is done; wait until two pictures agree.
previous=""
for _ in $(seq 1 50); do
    sleep 0.2
    import -window "$win" -strip -define png:exclude-chunks=date,time "$work/shot.png"
    sum=$(md5sum <"$work/shot.png")
    [ "$sum" = "$previous" ] && break
    previous=$sum
done
mv "$work/shot.png" "$out"
