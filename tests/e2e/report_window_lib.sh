#!/usr/bin/env bash
# The report window's tests: results files written byte by byte as the programs write them
# (Windows-1252, CR LF), and the window started on them.
INFORME="${VADOV_INFORME:?}"

# write_results <file> <key> <seed> [<key> <seed>...]: a results file of full-edition records
# whose times differ from number to number with the seed.
write_results() {
    local file=$1
    shift
    python3 - "$file" "$@" <<'PY'
import sys
path, args = sys.argv[1], sys.argv[2:]
lines = []
for key, seed in zip(args[0::2], args[1::2]):
    seed = int(seed)
    hundredths = [25 + (n * 37 + seed * 11) % 100 * 4 for n in range(100)]
    text = lambda h: "%d,%02d" % (h // 100, h % 100)
    fields = [key, text(sum(hundredths))] + [text(h) for h in hundredths] + ["10,00", "20,50"]
    lines.append("\t".join(fields) + "\r\n")
open(path, "wb").write("".join(lines).encode("cp1252"))
PY
}

# open_report_window <file>...: starts vadov-informe --ventana on the files in the work folder
# and sets win to its window.
open_report_window() {
    (cd "$WORK" && exec "$INFORME" --ventana "$@") >"$WORK/ventana.log" 2>&1 &
    APP_PID=$!
    win=$(wait_window '^Informes de Vadov$')
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    wait_still
}
