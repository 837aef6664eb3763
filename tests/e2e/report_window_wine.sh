#!/usr/bin/env bash
# The installed report window of the Windows build, under Wine (tests/windows/with-wine): opened
# as "Abrir con" opens it, with the command the installer registered for results files; it
# saves the record's page as a PDF and the records as a workbook, which hold what the Linux
# build's vadov-informe writes for them.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/report_window_lib.sh"

write_results "$WORK/lopez.tbl" "López Marta" 4 "Zamora Ruiz" 5
command=$(wine reg query 'HKLM\Software\Classes\Applications\vadov-informe-ventana.exe\shell\open\command' /ve |
    tr -d '\r' | sed -n 's/.*REG_SZ *//p')
program=$(sed -n 's/^"\([^"]*\)" "%1"$/\1/p' <<<"$command")
[ -n "$program" ] || fail "la orden de «Abrir con» no es la esperada: $command"
windows_path() { winepath -w "$1" 2>/dev/null; }
(cd "$WORK" && exec wine "$program" "$(windows_path "$WORK/lopez.tbl")") >"$WORK/ventana.log" 2>&1 &
APP_PID=$!
win=$(wait_window '^Informes de Vadov$' 60)
wait_still 20
import -window root "$SHOTS/ventana_wine.png"

# Save: the dialog's name field has the keyboard; a Windows path.
save_as() {
    local keys=$1 title=$2 file=$3
    xdotool windowactivate --sync "$win" 2>/dev/null || true
    xdotool key "$keys"
    wait_window "^$title\$" 30 >/dev/null
    wait_still 20
    xdotool type --delay 20 "$(windows_path "$WORK")\\$file"
    xdotool key Return
    local end=$(($(now_ms) + 60000))
    until [ -s "$WORK/$file" ]; do
        [ "$(now_ms)" -lt "$end" ] || fail "no se escribe $file: $(cat "$WORK/ventana.log")"
        sleep 0.1
    done
    wait_gone "^$title\$" 10 || true
}
save_as ctrl+s "Guardar PDF" ventana.pdf
save_as ctrl+e "Exportar a Excel" ventana.xlsx
import -window root "$SHOTS/ventana_wine_guardado.png"

# The page of the first record, the one shown: the Linux build's text.
(cd "$WORK" && "$INFORME" --pdf "$WORK/linux.pdf" --registros 1 lopez.tbl) || fail "--pdf de Linux falla"
[ "$(pdf_words "$WORK/ventana.pdf")" = "$(pdf_words "$WORK/linux.pdf")" ] ||
    fail "el PDF de Windows no tiene el texto del de Linux: $(diff <(pdf_words "$WORK/ventana.pdf") <(pdf_words "$WORK/linux.pdf") | head)"
(cd "$WORK" && "$INFORME" --xlsx "$WORK/linux.xlsx" --registros 1 lopez.tbl 2>/dev/null) ||
    fail "--xlsx de Linux falla"
/usr/bin/python3 - "$WORK/ventana.xlsx" "$WORK/linux.xlsx" <<'PY' || fail "la hoja de Windows no es la de Linux"
import sys
import openpyxl
def rows(path):
    # Every cell of the records but the file's name, which names it as each system does.
    sheet = openpyxl.load_workbook(path)["Registros"]
    return [row[1:] for row in sheet.iter_rows(min_row=1, values_only=True)]
windows, linux = rows(sys.argv[1]), rows(sys.argv[2])
if windows[0] != linux[0]:
    sys.exit(f"cabeceras: {windows[0]} / {linux[0]}")
if windows[1] != linux[1]:
    sys.exit(f"registro: {windows[1]} / {linux[1]}")
PY
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key ctrl+q
wait_exit 30
echo "bien: PDF y hoja de la ventana de informes en Windows"
