#!/usr/bin/env bash
# Long work in the report window: a PDF of 1,000 pages shows its progress, the window keeps
# painting it, and cancelling it leaves no file; then the same records exported as CSV.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/report_window_lib.sh"

args=()
for i in $(seq 1 1000); do args+=("Paciente $i" "$i"); done
write_results "$WORK/muchos.tbl" "${args[@]}"
open_report_window muchos.tbl

# Every record: the table reached from the filter with Tab, all of it chosen.
xdotool key alt+f Tab ctrl+a
wait_still
xdotool key ctrl+s
wait_window '^Guardar PDF$' >/dev/null
wait_still
xdotool type --delay 10 "$WORK/informe.pdf"
xdotool key Return
progress=$(wait_window '^Guardando el PDF' 30)
# While the pages are drawn the dialog keeps showing how many: two pictures of it apart differ.
sleep 0.3
xwd -silent -id "$progress" | convert xwd:- "$SHOTS/progreso1.png"
first=$(screen_hash "$progress")
sleep 0.7
xwd -silent -id "$progress" | convert xwd:- "$SHOTS/progreso2.png"
second=$(screen_hash "$progress")
[ "$first" != "$second" ] || fail "el progreso no se repinta mientras se dibujan las páginas"
xdotool key Escape
wait_gone '^Guardando el PDF' 30 || fail "cancelar no cierra el progreso"
wait_still
import -window root "$SHOTS/cancelado.png"
kill -0 "$APP_PID" || fail "la ventana terminó al cancelar"
leftover=$(find "$WORK" -maxdepth 1 -name 'informe.pdf*')
[ -z "$leftover" ] || fail "cancelar dejó ficheros: $leftover"

# The chosen records as CSV, written whole.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key ctrl+shift+e
wait_window '^Exportar CSV$' >/dev/null
wait_still
xdotool type --delay 10 "$WORK/registros.csv"
xdotool key Return
end=$(($(now_ms) + 60000))
until [ -s "$WORK/registros.csv" ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "no se escribe el CSV"
    sleep 0.1
done
rows=$(wc -l <"$WORK/registros.csv")
[ "$rows" -eq 1001 ] || fail "el CSV tiene $rows filas, no 1001"
grep -q "Paciente 1000" "$WORK/registros.csv" || fail "falta el último registro en el CSV"
[ -z "$(find "$WORK" -maxdepth 1 -name '*.parcial')" ] || fail "quedó un fichero a medias"

xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key ctrl+q
wait_exit
echo "bien: cancelado sin fichero y CSV de 1000 registros"
