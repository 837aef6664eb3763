#!/usr/bin/env bash
# registry.sh: the programs keep nothing in the registry. The whole registry of the prefix the
# installer installed into is exported before and after a session of vadov under Wine (a test
# saved, then loaded twice through "Cargar" and its "File Open" dialog, as save_load.sh does),
# and the two are the same; the only key that names Vadov is the installer's uninstall entry,
# and none is Qt's (QtProject, where Qt's file dialog keeps its last folder and history).
set -euo pipefail
export LC_ALL=C.UTF-8
export WINEPREFIX=${VADOV_WINE_PREFIX:?} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d"
here="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FALLO: $*" >&2; exit 1; }

# registry <file>: the whole registry, as regedit exports it, in UTF-8. What Wine itself writes
# whenever a program opens a window is left out: the display adapter it registers afresh (a
# new key under Control\Video) and the time of that (DriverDateData).
registry() {
    wineserver -k 2>/dev/null || true
    rm -f "$work/export.reg"
    wine regedit /E "$(winepath -w "$work/export.reg")" >/dev/null 2>&1
    wineserver -w
    [ -s "$work/export.reg" ] || fail "regedit no exporta el registro"
    iconv -f UTF-16 -t UTF-8 "$work/export.reg" | tr -d '\r' |
        awk '/^\[/ { video = index($0, "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Video\\") == 1 }
             !video && !/^"DriverDateData"=/' >"$1"
}
registry "$work/before.reg"
bash "$here/tests/windows/with-wine" save_load.sh || fail "la sesión de vadov falla"
registry "$work/after.reg"
diff "$work/before.reg" "$work/after.reg" >"$work/diff" || fail "el registro cambia: $(head -40 "$work/diff")"
# The installer's own keys stay: its uninstall entry, and the report window's "Abrir con" entry
# for .tbl files.
keys=$(grep -i '^\[.*\(vadov\|tesmira\|qtproject\)' "$work/after.reg" |
    grep -v '^\[HKEY_LOCAL_MACHINE\\Software\\Classes\\\(Applications\|\.tbl\\OpenWithList\)\\vadov-informe-ventana\.exe[]\\]' || true)
[ "$keys" = '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vadov]' ] ||
    fail "claves de Vadov o de Qt en el registro: $keys"
echo "correcto"
