#!/usr/bin/env bash
# The report window started from the Start Menu entry the installer makes ("Informes de Vadov"),
# under Wine (tests/windows/with-wine), as Explorer starts a shortcut: the shell opens the .lnk
# (ShellExecuteEx, through Wine's "start"), which names the program and the folder it starts
# in, the user's Documents. The window opens there: a results file of that folder opened by
# its bare name in "Abrir…" and the page saved as a PDF by a bare name land in Documents.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/report_window_lib.sh"
windows_path() { winepath -w "$1" 2>/dev/null; }
link="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vadov/Informes de Vadov.lnk"
[ -f "$link" ] || fail "falta la entrada del menú Inicio «Informes de Vadov»"
fields=$(python3 "$(dirname "$0")/../windows/lnk_fields.py" "$link")
grep -qxF "destino: $(windows_path "$BIN_DIR")\\vadov-informe-ventana.exe" <<<"$fields" ||
    fail "la entrada no lleva a vadov-informe-ventana.exe: $fields"
documents=$(winepath -u "$(wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')\\Documents" 2>/dev/null)
[ -d "$documents" ] || fail "no hay carpeta Documents: $documents"
rm -f "$documents/menu.tbl" "$documents/desde_menu.pdf"
write_results "$documents/menu.tbl" "Ruiz Menú" 7
trap 'rm -f "$documents/menu.tbl" "$documents/desde_menu.pdf"; cleanup' EXIT

# From another folder, so that only the shortcut's own can be where the window starts.
(cd "$WORK" && exec wine start "$(windows_path "$link")") >"$WORK/start.log" 2>&1 ||
    fail "el shell no abre la entrada: $(cat "$WORK/start.log")"
win=$(wait_window '^Informes de Vadov$' 60)
wait_still 20
import -window root "$SHOTS/menu_inicio.png"

# bare_name <keys> <dialog title> <name>: opens a dialog of the window by its keys and gives
# it a name without a folder.
bare_name() {
    xdotool windowactivate --sync "$win" 2>/dev/null || true
    xdotool key "$1"
    wait_window "^$2\$" 30 >/dev/null
    wait_still 20
    xdotool type --delay 20 "$3"
    xdotool key Return
    wait_gone "^$2\$" 30 || fail "el diálogo «$2» no se cierra"
}
bare_name ctrl+o "Abrir ficheros de resultados" menu.tbl
wait_still 20
bare_name ctrl+s "Guardar PDF" desde_menu.pdf
end=$(($(now_ms) + 60000))
until [ -s "$documents/desde_menu.pdf" ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "no se escribe desde_menu.pdf en Documents: $(ls "$documents")"
    sleep 0.1
done
pdftotext "$documents/desde_menu.pdf" - | grep -q "Clave: Ruiz Menú" ||
    fail "el PDF no es el del registro de Documents"
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key ctrl+q
wait_gone '^Informes de Vadov$' 30 || fail "la ventana no se cierra"
echo "bien: la ventana de informes, abierta desde el menú Inicio, trabaja en Documents"
