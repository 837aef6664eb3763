#!/usr/bin/env bash
# A whole test in vadov-basic with the keyboard, saved and checked (102 fields, CR LF, decimal
# commas); the same file then loads in vadov.
source "$(dirname "$0")/lib.sh"
W=248 H=301

open_main vadov-basic
click_dlu "$main" $W $H 192 19          # file name box
type_replacing basico.tbl
click_dlu "$main" $W $H 190 86          # "Sobreescribir"
click_dlu "$main" $W $H 101 112         # "Aleatoria"
click_dlu "$main" $W $H 231 111         # "Metrónomo"
type_replacing 120
click_dlu "$main" $W $H 73 131          # "Hacer Test"
wait_grid
shot basic_during_test
tabs_until 0 8000                       # until every number is crossed out
xdotool key alt+F4
wait_grid_closed
click_dlu "$main" $W $H 208 63          # "Grabar"
file="$WORK/basico.tbl"
wait_lines "$file" 1 || true
[ -f "$file" ] || fail "no se ha grabado el fichero"
[ "$(field_count "$file" 1)" -eq 102 ] || fail "el registro no tiene 102 campos"
[ "$(grep -c $'\r$' "$file")" -eq 1 ] || fail "la línea no termina en CR LF"
[ "$(zero_times "$file" 1 3 102)" -le "$MOST_UNTIMED_HITS" ] || fail "hay números sin tiempo"
sed -n 1p "$file" | cut -f2- | tr '\t' '\n' | tr -d '\r' | grep -qv '^-\?[0-9]\+,[0-9][0-9]$' &&
    fail "un tiempo no tiene coma decimal y dos decimales"
click_dlu "$main" $W $H 130 131         # "Salir"
wait_exit

open_main vadov
panel_shot full_empty "$main"
click_dlu "$main" 344 244 219 104       # "Cargar"
accept_file_dialog basico.tbl
choose_record 0
panel_shot full_loaded "$main"
[ "$(pixels_differing full_empty full_loaded)" -gt 200 ] || fail "el registro básico no se dibuja en vadov"
click_dlu "$main" 344 244 167 104       # "Salir"
wait_exit
echo "correcto"
