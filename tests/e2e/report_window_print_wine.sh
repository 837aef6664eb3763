#!/usr/bin/env bash
# The installed report window of the Windows build printing under Wine (tests/windows/with-wine)
# to the test's own print server (tests/e2e/cups_lib.sh): Wine lists the server's queue as a
# Windows printer, the window's "Imprimir…" opens Windows' own print dialog (in the system's
# language: Wine's here is English), and Return there prints the record shown. Wine's printer
# driver sends PostScript, which the queue takes as it is: its one A4 page has the words of the
# page the Linux build's vadov-informe --pdf draws for that record, and its chart's curve lies
# where that page has it.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/cups_lib.sh"
. "$(dirname "$0")/report_window_lib.sh"
trap 'stop_cups; cleanup' EXIT

write_results "$WORK/lopez.tbl" "López Marta" 4 "Zamora Ruiz" 5 "Zapata" 6
# Before any Wine program: Wine reads the printers from CUPS_SERVER as its printing starts.
start_cups
(cd "$WORK" && exec wine "$BIN_DIR/vadov-informe-ventana.exe" "$(winepath -w "$WORK/lopez.tbl" 2>/dev/null)") \
    >"$WORK/ventana.log" 2>&1 &
APP_PID=$!
win=$(wait_window '^Informes de Vadov$' 60)
wait_still 20

# The filter, by its mnemonic: only "Zamora Ruiz" begins with "zam".
xdotool windowactivate --sync "$win" 2>/dev/null || true
before=$(screen_hash "$win")
xdotool key alt+f
xdotool type --delay 20 "zam"
settle "$win" "$before" 5000 || true
wait_still 20

xdotool key ctrl+p
dialog=$(wait_window '^(Print|Imprimir)$' 60)
wait_still 20
import -window root "$SHOTS/imprimir_wine.png"
# The printer chosen is the test's queue, the only one and so Windows' default.
printers=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Print\Printers\VadovPDF' 2>/dev/null | tr -d '\r')
grep -qF 'CUPS:VadovPDF' <<<"$printers" || fail "Wine no tiene la cola VadovPDF: $printers"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
xdotool key Return
wait_gone '^(Print|Imprimir)$' 30 || fail "el diálogo de imprimir no se cierra"
wait_printed 120

head -c 64 "$CUPS_OUT" | grep -q '^%!PS-Adobe' || fail "la impresora no recibió PostScript: $(head -c 64 "$CUPS_OUT" | od -c | head -3)"
ps2pdf "$CUPS_OUT" "$WORK/impreso.pdf" 2>"$WORK/ps2pdf.log" ||
    fail "el PostScript impreso no se lee: $(cat "$WORK/ps2pdf.log")"
cp "$CUPS_OUT" "$SHOTS/impreso_wine.ps"
pages=$(pdfinfo "$WORK/impreso.pdf" | sed -n 's/^Pages: *//p')
[ "$pages" = 1 ] || fail "se imprimieron $pages páginas, no 1"
# The page's size as Wine's driver sets it, for the printer's A4.
grep -aqF '<</PageSize[595 842]' "$CUPS_OUT" || fail "la página impresa no es A4"
pdfinfo "$WORK/impreso.pdf" | grep -q "(A4)" || fail "la página impresa no es A4: $(pdfinfo "$WORK/impreso.pdf")"

(cd "$WORK" && "$INFORME" --pdf "$WORK/referencia.pdf" --clave Zamora lopez.tbl) || fail "--pdf de Linux falla"
[ "$(pdf_words "$WORK/impreso.pdf")" = "$(pdf_words "$WORK/referencia.pdf")" ] ||
    fail "la página impresa no tiene el texto de --pdf: $(diff <(pdf_words "$WORK/impreso.pdf") <(pdf_words "$WORK/referencia.pdf") | head)"
pdftotext "$WORK/impreso.pdf" - | grep -q "Clave: Zamora Ruiz" || fail "la página impresa no es la de Zamora Ruiz"
# Where the page lies on the paper: the curve of the chart where --pdf draws it, not moved by
# the printer's unprintable edge (Wine's driver draws the lines in whole pixels of 300 dpi).
same_curve "$WORK/referencia.pdf" "$WORK/impreso.pdf" near

xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key ctrl+q
wait_exit 30
echo "bien: impresa bajo Wine la página de Zamora Ruiz"
