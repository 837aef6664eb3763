#!/usr/bin/env bash
# Takes the picture of the main window shipped with the package: starts the full edition on the
# X display it is given (xvfb-run), passes the about box and saves the main window as a PNG.
# Usage: screenshot.sh <folder of the programs> <output.png>
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
out=$2
work=$(mktemp -d)
pid=""
made_folder=no
# The fixed folder goes again once the picture is taken, when this run made it and it is still
# empty (another build at the same moment may be using it).
finish() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
    if [ "$made_folder" = yes ]; then
        rmdir /tmp/vadov-captura/resultados /tmp/vadov-captura 2>/dev/null || true
    fi
}
trap finish EXIT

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

# The main window shows the folder the program was started in and, in the key box, the date.
# Both are made the same on every build, so that two builds give the same picture, byte for
# byte: a fixed empty folder named like an examiner's (it holds nothing of the build machine;
# builds at the same time share it, as the program only reads it), and a fixed key typed in.
folder=/tmp/vadov-captura/resultados
[ -d "$folder" ] || made_folder=yes
mkdir -p "$folder"
if [ -n "$(ls -A "$folder")" ]; then
    echo "screenshot.sh: $folder ha de estar vacía" >&2
    exit 1
fi
(cd "$folder" && exec "$bin_dir/vadov") >"$work/vadov.log" 2>&1 &
pid=$!
wait_window '^Tesmira' >/dev/null
xdotool key Return
win=$(wait_window '^Vadov$')
# The key box lies at (195, 40) to (241, 52) in the 344 x 244 dialog units of the window.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 218 * WIDTH / 344)) $((Y + 46 * HEIGHT / 244)) click 1
xdotool key Home shift+End
xdotool type --delay 20 "Ejemplo"
# The focus on to the next control, a button: a blinking text cursor would make pictures differ.
xdotool key Tab
# The pointer out of the window, so that nothing is drawn as hovered.
xdotool mousemove 0 0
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
