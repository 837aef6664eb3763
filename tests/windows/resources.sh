#!/usr/bin/env bash
# resources.sh: each installed .exe carries the version that Explorer's "Detalles" shows
# (product, version, company, a Spanish description) and its manifest (per-monitor DPI
# awareness, Windows 10 and 11, the common controls, and UTF-8 as the code page of the programs
# whose libraries open narrow paths), as windres reads them back out of the file.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
dir="${VADOV_WINE_PREFIX:?}/drive_c/Program Files/Vadov"
version=$(sed -n 's/^project(Vadov VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
IFS=. read -r major minor patch <<<"$version"
failures=0
problem() { echo "FALLO: $*" >&2; failures=$((failures + 1)); }
# program, whether it has the UTF-8 code page, the icon, and what its description says.
while read -r program utf8 icon description; do
    # The strings as windres writes them: octal escapes, the ending NUL among them.
    if ! rc=$(x86_64-w64-mingw32-windres -i "$dir/$program.exe" -O rc |
        perl -CO -pe 's/\\([0-7]{3})/chr(oct($1))/ge; s/""/"/g' | tr -d '\0'); then
        problem "windres no lee los recursos de $program.exe"
        continue
    fi
    for want in "FILEVERSION $major, $minor, $patch, 0" "PRODUCTVERSION $major, $minor, $patch, 0" \
        '"CompanyName", "Tesmira"' '"ProductName", "Vadov"' "\"FileVersion\", \"$version\"" \
        "\"ProductVersion\", \"$version\"" "\"OriginalFilename\", \"$program.exe\"" \
        "\"FileDescription\", L\"$description\"" 'BLOCK "0C0A04B0"' \
        '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
        '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
        'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
        '<requestedExecutionLevel level="asInvoker"'; do
        grep -qF "$want" <<<"$rc" || problem "$program.exe no tiene «$want»"
    done
    if grep -qF '>UTF-8</activeCodePage>' <<<"$rc"; then has=yes; else has=no; fi
    [ "$has" = "$utf8" ] || problem "$program.exe: página de códigos UTF-8 «$has», se esperaba «$utf8»"
    if grep -q 'RT_GROUP_ICON' <<<"$rc"; then has=yes; else has=no; fi
    [ "$has" = "$icon" ] || problem "$program.exe: icono «$has», se esperaba «$icon»"
    [ "$(grep -c 'RT_MANIFEST' <<<"$rc")" = 1 ] || problem "$program.exe no tiene un solo manifiesto"
done <<'PROGRAMS'
vadov no yes Vadov: test cronometrado de atención con una cuadrícula de números
vadov-basic no yes Vadov básico: edición básica del test cronometrado de atención
vadov-informe yes no Vadov: tabla, CSV, gráficos e informes de los resultados
vadov-informe-graficos yes no Vadov: gráficos e informes en PDF de los resultados
PROGRAMS
[ "$failures" -eq 0 ] || exit 1
echo "correcto: la versión y el manifiesto de los cuatro programas"
