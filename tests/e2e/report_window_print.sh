#!/usr/bin/env bash
# The report window as an examiner uses it, through real X input and a real print server:
# opens two results files, filters the table by key, prints the record shown through Qt's
# print dialog to a CUPS queue, and the job the queue receives is that record's page, the same
# as vadov-informe --pdf draws it.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/cups_lib.sh"
. "$(dirname "$0")/report_window_lib.sh"
trap 'stop_cups; cleanup' EXIT

write_results "$WORK/garcia.tbl" "García Pérez" 1 "Gómez Ana" 2 "García Luis" 3
write_results "$WORK/lopez.tbl" "López Marta" 4 "Zamora Ruiz" 5 "Zapata" 6
start_cups
open_report_window garcia.tbl lopez.tbl
import -window root "$SHOTS/ventana.png"

# The filter, reached by its mnemonic: only "Zamora Ruiz" begins with "zam".
before=$(screen_hash "$win")
xdotool key alt+f
xdotool type --delay 20 "zam"
settle "$win" "$before" 3000 || true
wait_still
import -window root "$SHOTS/filtrada.png"

xdotool key ctrl+p
dialog=$(wait_window '^Imprimir$')
wait_still
import -window root "$SHOTS/imprimir.png"
# The system's default queue is the test's; Return prints.
xdotool key Return
wait_gone '^Imprimir$' || fail "el diálogo de imprimir no se cierra"
wait_printed
[ -z "$(xdotool search --onlyvisible --name '^Imprimir$' 2>/dev/null || true)" ] || fail "$dialog"

printed=$(pdftotext -layout "$CUPS_OUT" - 2>/dev/null) || fail "la impresora no recibió un PDF"
pages=$(pdfinfo "$CUPS_OUT" | sed -n 's/^Pages: *//p')
[ "$pages" = 1 ] || fail "se imprimieron $pages páginas, no 1"
grep -q "Clave: Zamora Ruiz" <<<"$printed" || fail "la página impresa no es la de Zamora Ruiz: $printed"
grep -q "Fichero: $WORK/lopez.tbl" <<<"$printed" || fail "la página no nombra lopez.tbl"
grep -q "Registro 2 de 3" <<<"$printed" || fail "la página no dice «Registro 2 de 3»"
grep -q "Página 1 de 1" <<<"$printed" || fail "la página no dice «Página 1 de 1»"
if grep -qE "García|López Marta|Zapata" <<<"$printed"; then fail "se imprimió otro registro"; fi
pdfinfo "$CUPS_OUT" | grep -q "A4" || fail "la página impresa no es A4"

# The same page from the command line: the same text (but the date, the same day) and the
# same red curve of the chart, pixel for pixel within the edges that a printer's resolution
# rounds differently.
(cd "$WORK" && "$INFORME" --pdf "$WORK/referencia.pdf" --clave Zamora lopez.tbl) ||
    fail "vadov-informe --pdf falla"
[ "$(pdftotext -layout "$WORK/referencia.pdf" -)" = "$printed" ] ||
    fail "el texto impreso no es el de --pdf"
same_curve "$WORK/referencia.pdf" "$CUPS_OUT"

xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key ctrl+q
wait_exit
echo "bien: impresa la página de Zamora Ruiz"
