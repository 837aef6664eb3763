#!/usr/bin/env bash
# install_choices.sh: the installer's choices, run silently in a Wine prefix of this test's own
# on the Xvfb display it is given: installed to a folder with letters outside ASCII, the chart
# and the report drawn from there for a results file in a user's folder with such letters;
# installed again elsewhere, which leaves one copy (the old one uninstalled), with the desktop
# shortcut when asked for; installed again without a folder, which keeps the one installed;
# neither installing nor uninstalling while a Vadov program runs; the shortcuts starting in the
# user's Documents folder.
set -euo pipefail
export LC_ALL=C.UTF-8
export WINEPREFIX=${VADOV_WINE_PREFIX:?}-choices WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d"
here="$(cd "$(dirname "$0")/../.." && pwd)"
installer=${VADOV_INSTALLER:?}
[ -f "$installer" ] || { echo "FALLO: falta el instalador $installer (scripts/build-windows)" >&2; exit 1; }
c="$WINEPREFIX/drive_c"
menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vadov"
desktop="$c/users/Public/Desktop/Vadov.lnk"
work=$(mktemp -d)
wm=""
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
    rm -rf "$work" "$WINEPREFIX"
}
trap cleanup EXIT
fail() { echo "FALLO: $*" >&2; exit 1; }

# The command line is passed through cmd as one line: /D= must be the last argument and is
# taken up to the end, spaces and all, without quotes (the way Wine quotes an argument). The
# installer runs from a copy in C:\windows\temp: cmd garbles a path outside ASCII, such as a
# clone's under a folder with an "ñ".
install() {
    cp "$installer" "$c/windows/temp/vadov-instalador.exe"
    wine cmd /c "C:\\windows\\temp\\vadov-instalador.exe /S $*"
}
# The uninstaller run as it runs itself (from a copy, on the folder given by _?=), so that its
# exit code is its own.
uninstall() {
    cp "$c/$(tr '\\' / <<<"${1#C:\\}")/desinstalar.exe" "$c/windows/temp/vadov-desinstalar.exe"
    wine cmd /c "C:\\windows\\temp\\vadov-desinstalar.exe /S _?=$1"
}
unix() { echo "$c/$(tr '\\' / <<<"${1#C:\\}")"; }
# The values of the uninstall entry as regedit exports them (UTF-16), one a line; none when
# there is no entry.
entry() {
    rm -f "$work/entry.reg"
    wine regedit /E "$(winepath -w "$work/entry.reg")" \
        'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vadov' >/dev/null 2>&1 || true
    [ -f "$work/entry.reg" ] && iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | tr -d '\r' | grep '^"' || true
}
installed_at() {  # installed_at <Windows folder>: one copy, there, in the entry and the menu
    local dir=$1 escaped
    for f in vadov.exe vadov-basic.exe vadov-informe.exe vadov-informe-graficos.exe zlib1.dll \
        desinstalar.exe platforms/qwindows.dll; do
        [ -f "$(unix "$dir")/$f" ] || fail "no se ha instalado $f en $dir"
    done
    escaped=${dir//\\/\\\\}
    entry | grep -qxF "\"InstallLocation\"=\"$escaped\"" || fail "la entrada no dice $dir: $(entry)"
    [ "$(find "$c" -name vadov-informe-graficos.exe | wc -l)" -eq 1 ] ||
        fail "hay más de una copia: $(find "$c" -name vadov-informe-graficos.exe)"
    for link in "$menu/Vadov.lnk" "$menu/Vadov básico.lnk"; do
        python3 "$here/tests/windows/lnk_fields.py" "$link" >"$work/link"
        grep -qxF "destino: $dir\\$(basename "$link" .lnk | sed 's/Vadov básico/vadov-basic/; s/^Vadov$/vadov/').exe" "$work/link" ||
            fail "$(basename "$link"): $(cat "$work/link")"
        # Expanded by the shell as each user starts it: that user's Documents folder.
        grep -qxF 'carpeta: %USERPROFILE%\Documents' "$work/link" ||
            fail "$(basename "$link") no empieza en Documentos: $(cat "$work/link")"
    done
}

mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w

nandu='C:\Programas ñandú'
install "/D=$nandu" || fail "el instalador falla en $nandu"
wineserver -w
installed_at "$nandu"
[ ! -e "$desktop" ] || fail "hay un acceso directo en el escritorio sin pedirlo"
[ ! -e "$c/Program Files/Vadov" ] || fail "se ha instalado en Program Files"

# The chart and the report, drawn by the program beside vadov-informe.exe, found from there.
user="$c/users/José Núñez/Documents"
mkdir -p "$user"
{
    printf 'Jos\xe9 N\xfa\xf1ez\t1234,56'
    for ((i = 0; i < 102; i++)); do printf '\t%d,%02d' $((i % 17)) $((i * 7 % 100)); done
    printf '\r\n'
} >"$user/datos ñ.tbl"
(cd "$user" && wine "$nandu\\vadov-informe.exe" --pdf "informe ñ.pdf" "datos ñ.tbl") 2>"$work/err" ||
    fail "--pdf desde $nandu falla: $(cat "$work/err")"
[ "$(head -c 5 "$user/informe ñ.pdf")" = "%PDF-" ] || fail "el informe no es un PDF"
(cd "$user" && wine "$nandu\\vadov-informe.exe" --grafico 1 "gráfico.png" "datos ñ.tbl") 2>"$work/err" ||
    fail "--grafico desde $nandu falla: $(cat "$work/err")"
[ "$(identify -format %m "$user/gráfico.png")" = PNG ] || fail "el gráfico no es un PNG"
# A whole test of the basic edition given from there, saved and loaded back.
VADOV_WINE_PREFIX=$WINEPREFIX VADOV_E2E_WINE_BIN=$(unix "$nandu") \
    bash "$here/tests/windows/with-wine" basic_test.sh || fail "un test entero desde $nandu falla"

# Installed again in another folder: the first copy uninstalled, all of it.
other='C:\Otra carpeta\Vadov'
install "/ESCRITORIO /D=$other" || fail "el instalador falla en $other"
wineserver -w
[ ! -e "$(unix "$nandu")" ] || fail "queda la copia anterior: $(find "$(unix "$nandu")" | head -5)"
installed_at "$other"
python3 "$here/tests/windows/lnk_fields.py" "$desktop" | grep -qxF "destino: $other\\vadov.exe" ||
    fail "falta el acceso directo del escritorio"
# And again without a folder: where it is installed, not Program Files.
install || fail "el instalador falla sin carpeta"
wineserver -w
installed_at "$other"
[ ! -e "$c/Program Files/Vadov" ] || fail "se ha instalado en Program Files en lugar de $other"
[ ! -e "$desktop" ] || fail "queda el acceso directo del escritorio, que no se ha pedido"

# While vadov-basic runs, neither installing nor uninstalling goes ahead.
openbox >/dev/null 2>&1 &
wm=$!
wine "$other\\vadov-basic.exe" >/dev/null 2>&1 &
running=$!
for _ in $(seq 1 300); do
    xdotool search --onlyvisible --name '^Tesmira' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Tesmira' >/dev/null 2>&1 || fail "vadov-basic.exe no arranca"
code=0
install || code=$?
[ "$code" -eq 3 ] || fail "se instala mientras vadov-basic.exe está abierto (código $code)"
code=0
uninstall "$other" || code=$?
[ "$code" -eq 3 ] || fail "se desinstala mientras vadov-basic.exe está abierto (código $code)"
installed_at "$other"
wineserver -k
wait "$running" 2>/dev/null || true
uninstall "$other" || fail "no se desinstala con el programa cerrado"
wineserver -w
[ ! -e "$(unix "$other")" ] || fail "queda $(find "$(unix "$other")" | head -5)"
[ ! -e "$menu" ] || fail "queda el menú Inicio"
[ -z "$(entry)" ] || fail "queda la entrada de desinstalación: $(entry)"
echo "correcto"
