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

# pdf_words <pdf>: the words of its pages in order, but the file's path (from "Fichero:" to
# "Registro"): the fonts differ between the systems, and with them where the lines break.
pdf_words() {
    pdftotext "$1" - | tr -s ' \n\f' '\n\n\n' | awk '/^Fichero:$/ { skip = 1 } /^Registro$/ { skip = 0 } !skip'
}

# red_pixels <pdf> <name>: the red pixels of its first page at 96 dpi, as WORK/<name>.pbm, and
# how many they are.
red_pixels() {
    pdftoppm -r 96 -singlefile "$1" "$WORK/$2"
    convert "$WORK/$2.ppm" -fx '(r>0.6 && g<0.4 && b<0.4) ? 1 : 0' -threshold 50% "$WORK/$2.pbm"
    convert "$WORK/$2.pbm" -format '%[fx:round(mean*w*h)]' info:
}

# pixels_apart <name> <other>: how many red pixels of WORK/<name>.pbm lie further than a pixel
# from every red pixel of WORK/<other>.pbm.
pixels_apart() {
    convert "$WORK/$1.pbm" \( "$WORK/$2.pbm" -morphology Dilate Square:1 -negate \) \
        -compose Multiply -composite -format '%[fx:round(mean*w*h)]' info:
}

# same_curve <reference pdf> <printed pdf> [near]: the chart's red curve, as pixels at 96 dpi,
# is the same on both pages but for 1 in 20 (the edges that a printer's resolution rounds
# otherwise). With "near", for a printer whose lines are drawn in whole printer pixels: no more
# than 1 in 100 of either curve's pixels lies further than a pixel from the other's.
same_curve() {
    local ref got differ
    ref=$(red_pixels "$1" ref)
    got=$(red_pixels "$2" got)
    [ "$ref" -gt 1000 ] || fail "no se encuentra la curva roja en la página de --pdf ($ref)"
    if [ "${3:-}" = near ]; then
        differ=$(($(pixels_apart got ref) + $(pixels_apart ref got)))
        echo "curva: $ref píxeles rojos en --pdf, $got impresos, $differ a más de un píxel"
        [ "$differ" -le $((ref / 100)) ] || fail "la curva impresa no está donde la de --pdf ($differ de $ref píxeles lejos)"
        return
    fi
    differ=$(compare -metric AE "$WORK/ref.pbm" "$WORK/got.pbm" null: 2>&1 || true)
    echo "curva: $ref píxeles rojos en --pdf, $got impresos, $differ distintos"
    [ "$differ" -le $((ref / 20)) ] || fail "la curva impresa no es la de --pdf ($differ de $ref píxeles distintos)"
}
