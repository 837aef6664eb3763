#!/usr/bin/env bash
# Every press of a test kept beside its record, in either edition, as a user makes them: clicks
# on cells that do not carry the number required, Tab moves over the grid and, in the full
# edition, a reshuffle every second and, before the first test, the preliminary task done with
# a miss; then a second test (without the task) saved with "Añadir". The events file's rows must
# match what was done and the record's times, vadov-informe must count the errors, and the
# pairing must hold after the results file's lines are reordered and one is deleted with a text
# editor's commands. Argument: vadov or vadov-basic.
source "$(dirname "$0")/lib.sh"

program=$1
if [ "$program" = vadov ]; then
    W=344 H=244 RUN="117 104" SAVE="208 63" QUIT="167 104" RESHUFFLES=1 PRACTICE="14 100"
else
    W=248 H=301 RUN="73 131" SAVE="208 63" QUIT="130 131" RESHUFFLES=0 PRACTICE=""
fi
CHECK="$(dirname "$0")/events_check.py"
TABS=400

# informe <arguments>: vadov-informe run in the work folder, with the files named from it. It is
# the one installed with the programs where they are installed ones (VADOV_E2E_BIN), under Wine
# the Windows one; else the build's.
informe() {
    if [ -n "${VADOV_E2E_WINE:-}" ]; then
        (cd "$WORK" && wine "$BIN_DIR/vadov-informe.exe" "$@")
    elif [ -n "${VADOV_E2E_BIN:-}" ]; then
        (cd "$WORK" && "$BIN_DIR/vadov-informe" "$@")
    else
        (cd "$WORK" && "${VADOV_INFORME:-$BIN_DIR/vadov-informe}" "$@")
    fi
}

# click_cell <row> <column>: a left click on that cell of the running grid, found on the screen
# as numbered_cells finds the grid.
click_cell() {
    local box w h x y
    xwd -root -silent | convert xwd:- "$WORK/grid.ppm"
    box=$(convert "$WORK/grid.ppm" -fill white +opaque '#B6B6B6' -format '%@' info:)
    w=${box%%x*} h=${box#*x} h=${h%%+*} x=${box#*+} x=${x%%+*} y=${box##*+}
    xdotool mousemove $((x + (16 * $2 + 6) * w / 156)) $((y + (14 * $1 + 6) * h / 138)) click 1
    sleep 0.1
}

# wait_test_grid: after the preliminary task's two cells, waits for the test's hundred.
wait_test_grid() { wait_numbered_cells 100 20000 "no aparece la cuadrícula del test tras la tarea"; }

open_main "$program"
if [ "$program" = vadov ]; then
    click_dlu "$main" $W $H 327 68      # "Aleatorizar (s)"
    type_replacing 1
fi
click_dlu "$main" $W $H 192 19          # file name box
type_replacing eventos.tbl
click_dlu "$main" $W $H 218 46          # key box
type_replacing primero
click_dlu "$main" $W $H 190 86          # "Sobreescribir"
[ -z "$PRACTICE" ] || click_dlu "$main" $W $H $PRACTICE   # "Tarea preliminar" checked
click_dlu "$main" $W $H $RUN            # "Hacer Test"
wait_grid
if [ -n "$PRACTICE" ]; then
    # Tab reaches 01 first (a miss), then 00, then 01, which ends the task.
    xdotool key --delay 150 Tab Tab Tab
    wait_test_grid
fi
# Three cells of the bottom row by the mouse: misses, unless one carries 00 by chance (the
# checker takes each press as the events file says it was); then Tab over the grid.
click_cell 9 9
click_cell 9 8
click_cell 9 7
tabs $TABS
[ "$RESHUFFLES" -eq 0 ] || sleep 1.5    # a reshuffle at least, with no press meanwhile
xdotool key alt+F4
wait_grid_closed
click_dlu "$main" $W $H $SAVE           # "Grabar"
file="$WORK/eventos.tbl"
events="$WORK/eventos.eventos.csv"
wait_lines "$file" 1 || fail "no se ha grabado el registro"

# A second test: two clicks and closed; saved under another key after the first.
[ -z "$PRACTICE" ] || click_dlu "$main" $W $H $PRACTICE   # "Tarea preliminar" unchecked
click_dlu "$main" $W $H $RUN
wait_grid
click_cell 0 0
click_cell 0 1
xdotool key alt+F4
wait_grid_closed
click_dlu "$main" $W $H 218 46
type_replacing segundo
click_dlu "$main" $W $H 190 75          # "Añadir"
click_dlu "$main" $W $H $SAVE
wait_lines "$file" 2 || fail "no se ha añadido el segundo registro"
[ -f "$events" ] || fail "no hay fichero de sucesos"
[ "$(grep -c . "$file")" -eq 2 ] || fail "el fichero de resultados debe tener dos registros"

check() {
    informe --csv informe.csv eventos.tbl || fail "vadov-informe --csv falla"
    python3 "$CHECK" "$file" "$events" "$WORK/informe.csv" "$@" || fail "los sucesos no cuadran"
}
# The preliminary task's rows, in the full edition's first record.
PRACTICE_DONE=()
[ -z "$PRACTICE" ] || PRACTICE_DONE=(--tarea primero)
check "${PRACTICE_DONE[@]}" "primero=$((3 + TABS)):$RESHUFFLES" "segundo=2:0"
# The table counts the same errors.
errors=$(python3 -c 'import csv,sys; print(next(csv.DictReader(open(sys.argv[1])))["errores"])' \
    "$WORK/informe.csv")
# The second test's two clicks are misses unless a cell carries the number by chance: its errors
# are the CSV's, which the checker has held against the events.
errors2=$(python3 -c 'import csv,sys; print(list(csv.DictReader(open(sys.argv[1])))[1]["errores"])' \
    "$WORK/informe.csv")
table=$(informe eventos.tbl | tr -d '\r') || fail "vadov-informe falla"
sed -n 2p <<<"$table" | grep -qE "^ +1 primero .* $errors\$" ||
    fail "la tabla no da $errors errores: $(sed -n 2p <<<"$table")"

# The workbook (read with Debian's Python, which has python3-openpyxl) and the report's page give
# the same errors.
informe --xlsx informe.xlsx eventos.tbl || fail "vadov-informe --xlsx falla"
sheet=$(/usr/bin/python3 -c 'import openpyxl, sys
rows = list(openpyxl.load_workbook(sys.argv[1])["Registros"].values)
column = rows[0].index("Errores")
print(" ".join(str(row[column]) for row in rows[1:]))' "$WORK/informe.xlsx")
[ "$sheet" = "$errors $errors2" ] || fail "la hoja da los errores $sheet, no $errors $errors2"
informe --pdf informe.pdf eventos.tbl || fail "vadov-informe --pdf falla"
pdftotext -raw "$WORK/informe.pdf" "$WORK/informe.txt"
[ "$(grep -c '^Errores: ' "$WORK/informe.txt")" -eq 2 ] &&
    grep -q "^Errores: $errors (" "$WORK/informe.txt" && grep -q "^Errores: $errors2 (" "$WORK/informe.txt" ||
    fail "el informe no da los errores: $(grep Errores "$WORK/informe.txt")"

# Lines reordered, then one deleted, as with a text editor.
sed -i -n '1!G;h;$p' "$file"
[ "$(head -c 7 "$file")" = segundo ] || fail "sed no ha invertido las líneas"
check "${PRACTICE_DONE[@]}" "primero=$((3 + TABS)):$RESHUFFLES" "segundo=2:0"
sed -i '1d' "$file"
check "${PRACTICE_DONE[@]}" "primero=$((3 + TABS)):$RESHUFFLES"

click_dlu "$main" $W $H $QUIT           # "Salir"
wait_exit
echo "correcto: $program"
