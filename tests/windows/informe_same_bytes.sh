#!/usr/bin/env bash
# vadov-informe of the Windows build, installed and run under Wine, gives byte for byte what the
# Linux build gives on the same results file: the table and both CSVs on the standard output,
# the CSV written to a file, and the spreadsheet but for the time of its writing. The file holds
# a full and a basic record, keys with accents in Windows-1252, a line of another program and an
# empty line. The chart and the report are checked too.
set -euo pipefail
export WINEPREFIX=${VADOV_WINE_PREFIX:?} WINEDEBUG=-all
linux=${VADOV_LINUX_BIN:?}/vadov-informe
windows="$WINEPREFIX/drive_c/Program Files/Vadov/vadov-informe.exe"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

record() {  # record <key> <fields of times>
    local key=$1 count=$2 line i
    line="$key"$'\t'"1234,56"
    for ((i = 0; i < count; i++)); do line+=$'\t'"$((i % 17)),$(printf '%02d' $((i * 7 % 100)))"; done
    printf '%s\r\n' "$line"
}
{
    record "$(printf 'Jos\xe9 P\xe9rez')" 102
    record "$(printf 'b\xe1sica')" 100
    printf '\r\n'
    printf 'otra cosa\r\n'
    record "5/3/1993" 102
} >datos.tbl

fail() { echo "FALLO: $*" >&2; exit 1; }
for mode in "" --csv --csv-es; do
    "$linux" $mode datos.tbl >linux.out || fail "vadov-informe $mode de Linux falla"
    wine "$windows" $mode datos.tbl >windows.out 2>windows.err || fail "vadov-informe.exe $mode falla: $(cat windows.err)"
    [ -s linux.out ] || fail "vadov-informe $mode no saca nada"
    cmp linux.out windows.out || fail "vadov-informe $mode: las salidas difieren"
done
"$linux" --csv linux.csv datos.tbl
wine "$windows" --csv windows.csv datos.tbl
cmp linux.csv windows.csv || fail "el CSV escrito en un fichero difiere"
# The spreadsheet, with the charts of two records: every part of the workbook has the Linux
# build's bytes but for the time of writing in docProps/core.xml, and openpyxl reads it with the
# keys as text (a date-like key too) and the times as numbers.
"$linux" --xlsx linux.xlsx --registros 1,2 datos.tbl 2>/dev/null
wine "$windows" --xlsx windows.xlsx --registros 1,2 datos.tbl 2>windows.err ||
    fail "--xlsx falla: $(cat windows.err)"
/usr/bin/python3 - linux.xlsx windows.xlsx <<'PY' || fail "la hoja de cálculo difiere de la de Linux"
import re, sys, zipfile
import openpyxl

def parts(path):
    with zipfile.ZipFile(path) as book:
        return {name: re.sub(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", b"", book.read(name))
                for name in book.namelist()}

linux, windows = parts(sys.argv[1]), parts(sys.argv[2])
if sorted(linux) != sorted(windows):
    sys.exit(f"partes: {sorted(linux)} / {sorted(windows)}")
for name in linux:
    if linux[name] != windows[name]:
        sys.exit(f"{name} difiere")
book = openpyxl.load_workbook(sys.argv[2])
if book.sheetnames != ["Registros", "Gráficos"]:
    sys.exit(f"hojas: {book.sheetnames}")
rows = list(book["Registros"].iter_rows(min_row=2, values_only=True))
keys = [row[2] for row in rows]
if keys != ["José Pérez", "básica", None, "otra cosa", "5/3/1993"]:
    sys.exit(f"claves: {keys}")
if rows[0][6] != 1234.56 or rows[4][6] != 1234.56:
    sys.exit(f"tiempos totales: {rows[0][6]!r} {rows[4][6]!r}")
PY
# The chart and the report come from vadov-informe-graficos.exe, found beside vadov-informe.exe:
# a PNG of the Linux build's size (the fonts differ, so not its bytes) and a PDF.
"$linux" --grafico 1 linux.png datos.tbl
wine "$windows" --grafico 1 windows.png datos.tbl 2>windows.err || fail "--grafico falla: $(cat windows.err)"
[ "$(identify -format '%wx%h' windows.png)" = "$(identify -format '%wx%h' linux.png)" ] ||
    fail "el gráfico no tiene el tamaño del de Linux"
wine "$windows" --pdf informe.pdf datos.tbl 2>windows.err || fail "--pdf falla: $(cat windows.err)"
[ "$(head -c 5 informe.pdf)" = "%PDF-" ] || fail "el informe no es un PDF"
echo "correcto"
