#!/usr/bin/env bash
# As a user would, in either edition: a complete test of the even numbers, descending, with the
# line and cross-out; saved and loaded again; and the screen after the test shows no trace of
# the blank or of the line. Argument: vadov or vadov-basic.
source "$(dirname "$0")/lib.sh"

program=$1
if [ "$program" = vadov ]; then
    W=344 H=244 EVEN="20 29" DOWN="18 71" LINE="260 30" RUN="117 104" SAVE="208 63" LOAD="219 104" QUIT="167 104"
    FIELDS=104
else
    W=248 H=301 EVEN="20 31" DOWN="20 71" LINE="16 112" RUN="73 131" SAVE="208 63" LOAD="184 131" QUIT="130 131"
    FIELDS=102
fi

open_main "$program"
panel_shot empty "$main"
click_dlu "$main" $W $H $EVEN           # "Sólo los pares"
click_dlu "$main" $W $H $DOWN           # "Decrementando"
click_dlu "$main" $W $H $LINE           # a line ("Tachar números" is checked at start)
click_dlu "$main" $W $H 192 19          # file name box
type_replacing pares.tbl
click_dlu "$main" $W $H 190 86          # "Sobreescribir"
click_dlu "$main" $W $H 192 19
before=$(screen_hash "$main")
xdotool key Tab Tab                     # the focus on "Hacer Test"
settle "$main" "$before" 2000 || true
geometry "$main"
shot before
xdotool key Return
wait_grid
tabs_until 50 5000                      # until the 50 even numbers are crossed out
xdotool key alt+F4
wait_grid_closed
shot after
# Outside the results panel, which now shows the test, the screen must be as it was.
for s in before after; do
    convert "$SHOTS/$s.png" -fill black -draw "rectangle $WX,$((WY + WH / 2)) $((WX + WW)),$((WY + WH))" \
        "$SHOTS/$s-masked.png"
done
[ "$(pixels_differing before-masked after-masked)" -eq 0 ] ||
    fail "la pantalla muestra restos del test ($(pixels_differing before-masked after-masked) píxeles)"

click_dlu "$main" $W $H $SAVE           # "Grabar"
file="$WORK/pares.tbl"
wait_lines "$file" 1 || true
[ "$(field_count "$file" 1)" -eq $FIELDS ] || fail "el registro no tiene $FIELDS campos"
# The even numbers have times, the odd ones none: fields 3, 5, ... hold 0, 2, ...
evens=$(sed -n 1p "$file" | tr -d '\r' | awk -F'\t' '{ n = 0; for (i = 3; i <= 101; i += 2) if ($i == "0,00") n++; print n }')
odds=$(sed -n 1p "$file" | tr -d '\r' | awk -F'\t' '{ n = 0; for (i = 4; i <= 102; i += 2) if ($i != "0,00") n++; print n }')
[ "$evens" -le "$MOST_UNTIMED_HITS" ] || fail "$evens números pares sin tiempo"
[ "$odds" -eq 0 ] || fail "$odds números impares con tiempo"
panel_shot tested "$main"
click_dlu "$main" $W $H $RUN            # an empty test, closed at once
wait_grid
xdotool key alt+F4
wait_grid_closed
click_dlu "$main" $W $H $LOAD           # "Cargar"
accept_file_dialog pares.tbl
choose_record 0
panel_shot loaded "$main"
click_dlu "$main" $W $H $LOAD           # "Cargar" again, the same record
accept_file_dialog pares.tbl
choose_record 0
panel_shot reloaded "$main"
charts_agree tested empty loaded reloaded
click_dlu "$main" $W $H $QUIT           # "Salir"
wait_exit
echo "correcto: $program"
