#!/usr/bin/env bash
# install.sh install|uninstall: the Windows installer run silently (/S) into a new Wine prefix
# VADOV_WINE_PREFIX, then checked: the programs, the Qt libraries and the windows platform
# under Program Files\Vadov, the Start Menu entries, the icon, the licences and the entry of
# "Aplicaciones y características"; uninstalling silently leaves none of it behind.
set -euo pipefail
export WINEPREFIX=${VADOV_WINE_PREFIX:?} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d"
installer=${VADOV_INSTALLER:-}
dir="$WINEPREFIX/drive_c/Program Files/Vadov"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vadov"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vadov'
report_key='HKLM\Software\Classes\Applications\vadov-informe-ventana.exe'
fail() { echo "FALLO: $*" >&2; exit 1; }

if [ "$1" = install ]; then
    [ -f "$installer" ] || fail "falta el instalador $installer (scripts/build-windows)"
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wine "$installer" /S
    wineserver -w
    wineserver -k 2>/dev/null || true
    for f in vadov.exe vadov-basic.exe vadov-informe.exe vadov-informe-graficos.exe \
        Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll zlib1.dll platforms/qwindows.dll platforms/qoffscreen.dll vadov.ico \
        vadov-informe.html desinstalar.exe licencias/GPL-3.txt licencias/LGPL-3.txt \
        licencias/LEAME-LICENCIAS.txt licencias/libxlsxwriter.txt licencias/Qt-GPL-exception-1.0.txt \
        vadov-informe-ventana.exe Qt6PrintSupport.dll translations/qtbase_es.qm; do
        [ -f "$dir/$f" ] || fail "no se ha instalado $f"
    done
    # Each library and data file of Qt installed is named in the licences' note, with its
    # licence: the Spanish of Qt's dialogs under the GPL with Qt's exception.
    note=$(tr -d '\r' <"$dir/licencias/LEAME-LICENCIAS.txt")
    for f in "$dir"/Qt6*.dll "$dir"/platforms/*.dll "$dir"/translations/*.qm; do
        grep -qF "$(basename "$f")" <<<"$note" || fail "la nota de licencias no nombra $(basename "$f")"
    done
    grep -qF 'translations\qtbase_es.qm' <<<"$note" && grep -qF 'Qt-GPL-exception-1.0.txt' <<<"$note" &&
        grep -qE 'qt6-translations [0-9]' <<<"$note" ||
        fail "la nota de licencias no dice de dónde viene qtbase_es.qm ni su licencia"
    grep -qF 'The Qt Company GPL Exception 1.0' "$dir/licencias/Qt-GPL-exception-1.0.txt" ||
        fail "Qt-GPL-exception-1.0.txt no es la excepción de Qt"
    # The manual read as UTF-8 (its accents as HTML entities), not as Latin-1 ("opciÃ³n").
    grep -q 'opci&oacute;n' "$dir/vadov-informe.html" || fail "el manual no dice «opción»"
    if grep -q '&Atilde;' "$dir/vadov-informe.html"; then fail "el manual tiene letras mal leídas"; fi
    for f in "Vadov.lnk" "Vadov básico.lnk" "Manual de vadov-informe.lnk" "Informes de Vadov.lnk"; do
        [ -f "$menu/$f" ] || fail "falta la entrada del menú Inicio $f"
    done
    # "Abrir con" for results files: the report window offered for .tbl, which it opens.
    open_with=$(wine reg query "$report_key\\shell\\open\\command" 2>/dev/null | tr -d '\r')
    grep -qF '"C:\Program Files\Vadov\vadov-informe-ventana.exe" "%1"' <<<"$open_with" ||
        fail "falta la orden de «Abrir con» de la ventana de informes: $open_with"
    wine reg query 'HKLM\Software\Classes\.tbl\OpenWithList\vadov-informe-ventana.exe' >/dev/null 2>&1 ||
        fail "la ventana de informes no está en «Abrir con» de los .tbl"
    entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
    version=$(sed -n 's/^project(Vadov VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
    for want in "DisplayName    REG_SZ    Vadov" "DisplayVersion    REG_SZ    $version" \
        "Publisher    REG_SZ    Tesmira" 'UninstallString    REG_SZ    "C:\Program Files\Vadov\desinstalar.exe"'; do
        grep -qF "$want" <<<"$entry" || fail "la entrada de desinstalación no tiene «$want»: $entry"
    done
else
    wine "$dir/desinstalar.exe" /S
    wineserver -w
    # The uninstaller copies itself away and runs from there: wait for it to finish.
    for _ in $(seq 1 100); do [ -e "$dir" ] || break; sleep 0.1; done
    [ ! -e "$dir" ] || fail "queda $(find "$dir" | head -5)"
    [ ! -e "$menu" ] || fail "queda el menú Inicio"
    if wine reg query "$key" >/dev/null 2>&1; then fail "queda la entrada de desinstalación"; fi
    if wine reg query "$report_key" >/dev/null 2>&1; then fail "queda la entrada de «Abrir con»"; fi
fi
echo "correcto: $1"
