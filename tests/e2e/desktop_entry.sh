#!/usr/bin/env bash
# The installed menu entries start their programs when the prefix's bin is not on PATH, as
# after an installation into the user's own folder: installed under a prefix with a space, each
# entry's command is run as a launcher runs it, with the system's folders alone on PATH, and
# reaches the program (which, with no display, says so and ends with code 1; a command not
# found would end with 127). Argument: the build folder.
source "$(dirname "$0")/lib.sh"

prefix="$WORK/mi prefijo"
cmake --install "$1" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
    fail "la instalación falla: $(cat "$WORK/install.log")"
for program in vadov vadov-basic; do
    entry="$prefix/share/applications/$program.desktop"
    [ -f "$entry" ] || fail "falta $entry"
    command=$(sed -n 's/^Exec=//p' "$entry")
    # A launcher splits the command as the shell does for these quotes and backslashes; the
    # entry holds only the program's path, which this test itself chose.
    eval "set -- $command"
    [ "$1" = "$prefix/bin/$program" ] || fail "$program.desktop arranca «$1»"
    code=0
    env -i PATH=/usr/bin:/bin HOME="$WORK" "$@" >/dev/null 2>"$WORK/err" || code=$?
    [ "$code" -eq 1 ] && grep -q '^Vadov: no hay ninguna pantalla' "$WORK/err" ||
        fail "$program.desktop: termina con el código $code: $(cat "$WORK/err")"
done
echo "correcto: entradas de menú"
