#!/usr/bin/env bash
# Saving and loading in vadov: a short test saved with "Sobreescribir", saved again with
# "Añadir" under another key, then the second record loaded through "Cargar" and the chooser.
source "$(dirname "$0")/lib.sh"
W=344 H=244

open_main vadov
click_dlu "$main" $W $H 192 19          # file name box
type_replacing datos.tbl
click_dlu "$main" $W $H 190 86          # "Sobreescribir"
click_dlu "$main" $W $H 117 104         # "Hacer Test"
wait_grid
tabs 300
xdotool key alt+F4
wait_grid_closed
panel_shot tested "$main"
click_dlu "$main" $W $H 208 63          # "Grabar"
click_dlu "$main" $W $H 218 46          # key box
type_replacing segundo
click_dlu "$main" $W $H 190 75          # "Añadir"
click_dlu "$main" $W $H 208 63          # "Grabar"

file="$WORK/datos.tbl"
wait_lines "$file" 2 || true
[ "$(wc -l < "$file")" -eq 2 ] || fail "el fichero debe tener dos registros"
[ "$(grep -c $'\r$' "$file")" -eq 2 ] || fail "las líneas no terminan en CR LF"
today=$(date +%-d/%-m/%Y)
[ "$(sed -n 1p "$file" | cut -f1)" = "$today" ] || fail "la clave del primer registro no es la fecha"
[ "$(sed -n 2p "$file" | cut -f1)" = "segundo" ] || fail "la clave del segundo registro"
[ "$(sed -n 1p "$file" | cut -f2-)" = "$(sed -n 2p "$file" | cut -f2-)" ] || fail "los tiempos difieren"
for line in 1 2; do
    [ "$(field_count "$file" $line)" -eq 104 ] || fail "el registro $line no tiene 104 campos"
done
grep -q '\.' "$file" && fail "hay un punto decimal en el fichero"
[ "$(zero_times "$file" 1 3 4)" -eq 0 ] || fail "los primeros números no tienen tiempo"

click_dlu "$main" $W $H 117 104         # "Hacer Test" again, closed at once: an empty chart
wait_grid
xdotool key alt+F4
wait_grid_closed
panel_shot empty "$main"
click_dlu "$main" $W $H 219 104         # "Cargar"
accept_file_dialog datos                # ".tbl" is added to a name without extension
choose_record 1
panel_shot loaded "$main"
click_dlu "$main" $W $H 219 104         # "Cargar" again: record 0 holds the same times
accept_file_dialog datos.tbl
choose_record 0
panel_shot reloaded "$main"
charts_agree tested empty loaded reloaded
click_dlu "$main" $W $H 167 104         # "Salir"
wait_exit
echo "correcto"
