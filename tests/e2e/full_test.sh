#!/usr/bin/env bash
# A whole test of all numbers in vadov with the keyboard, with the vertical line, the metronome
# and the reshuffle running; the grid is closed with Alt+F4 and the result saved and checked.
source "$(dirname "$0")/lib.sh"
W=344 H=244

open_main vadov
click_dlu "$main" $W $H 260 19          # "Linea vertical"
click_dlu "$main" $W $H 327 68          # "Aleatorizar (s)"
type_replacing 10
click_dlu "$main" $W $H 327 79          # "Metrónomo (ms)"
type_replacing 200
click_dlu "$main" $W $H 192 19          # file name box
type_replacing resultados.tbl
click_dlu "$main" $W $H 190 86          # "Sobreescribir"
click_dlu "$main" $W $H 117 104         # "Hacer Test"
wait_grid
shot during_test
# Tab visits every cell in turn; each visit of the cell with the required number is a hit.
# Hit numbers are crossed out: Tab goes on until every cell is blank.
tabs_until 0 8000
xdotool key alt+F4
wait_grid_closed
window_gone '^Vadov$' && fail "la ventana principal no vuelve"
click_dlu "$main" $W $H 208 63          # "Grabar"
file="$WORK/resultados.tbl"
wait_lines "$file" 1 || true
[ -f "$file" ] || fail "no se ha grabado el fichero"
[ "$(wc -l < "$file")" -eq 1 ] || fail "el fichero debe tener un registro"
[ "$(field_count "$file" 1)" -eq 104 ] || fail "el registro no tiene 104 campos"
[ "$(zero_times "$file" 1 3 102)" -le "$MOST_UNTIMED_HITS" ] ||
    fail "hay números sin tiempo: $(head -c 300 "$file")"
[ "$(grep -c $'\r$' "$file")" -eq 1 ] || fail "la línea no termina en CR LF"
shot after_test
click_dlu "$main" $W $H 167 104         # "Salir"
wait_exit
echo "correcto"
