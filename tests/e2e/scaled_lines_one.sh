#!/usr/bin/env bash
# One scale of scaled_lines.sh, on a screen as many device pixels wide and high as that scale
# needs for 1024 x 768 logical pixels. Arguments: the scale, how it is set (none, QT_SCALE_FACTOR,
# QT_SCREEN_SCALE_FACTORS, Xft.dpi, or under Wine LogPixels) and, optionally, a file for a
# screenshot of the main window before any test, which scaled_lines.sh compares with the one at
# scale 1. Checks, in the screenshots of a running test with the vertical line:
#   - the distraction line: each device column it covers is the inverse of the screen without it
#     in at least 99 % of its pixels, and it covers as many device columns as a logical one is
#     wide at that scale;
#   - the grid's frame: each of its four edges is black along its whole length, as thick as a
#     logical pixel is at that scale.
source "$(dirname "$0")/lib.sh"

scale=$1 how=$2 window_shot=${3:-}
# The device pixels of a logical one: at least the floor of the scale, at most its ceiling.
read -r least most <<<"$(awk -v s="$scale" 'BEGIN { f = int(s); print f, (f == s ? f : f + 1) }')"
case $how in
    none) ;;
    QT_SCALE_FACTOR | QT_SCREEN_SCALE_FACTORS) export "$how=$scale" ;;
    Xft.dpi)
        xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER \
            "Xft.dpi:	$(awk -v s="$scale" 'BEGIN { print int(96 * s + 0.5) }')" ;;
    LogPixels)
        # Windows' own display scale, as the Control Panel sets it for the user; the prefix is
        # shared with the other Windows tests, so the setting goes at the end.
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
            /d "$(awk -v s="$scale" 'BEGIN { print int(96 * s + 0.5) }')" /f >/dev/null 2>&1
        trap "wine reg delete 'HKCU\\Control Panel\\Desktop' /v LogPixels /f >/dev/null 2>&1; cleanup" EXIT
        ;;
    *) fail "escala desconocida: $how" ;;
esac
read -r SW SH <<<"$(xdotool getdisplaygeometry)"
W=344 H=244

open_main vadov
# shellcheck disable=SC2154  # main: set by open_main
if [ -n "$window_shot" ]; then
    wait_still
    geometry "$main"
    import -silent -window root -crop "${WW}x${WH}+${WX}+${WY}" +repage "$window_shot"
fi

click_dlu "$main" $W $H 260 19          # "Linea vertical"
click_dlu "$main" $W $H 117 104         # "Hacer Test"
wait_grid

# line_bands <a> <b>: the runs of device columns where at least a tenth of the pixels of a are
# the inverse of those of b (the line of one shot where the other has none): for each, its first
# column, its width and the least share of its columns' pixels inverted, in thousandths.
line_bands() {
    convert "$SHOTS/$1.png" \( "$SHOTS/$2.png" -negate \) -compose difference -composite \
        -separate -evaluate-sequence max -threshold 0 -negate -scale "${SW}x1!" \
        -depth 16 -compress none pgm:- |
        tr -s ' ' '\n' | awk 'NF && ++n > 4 { v = int($1 * 1000 / 65535); c = n - 5
                if (v >= 100) { if (w == 0) { x = c; low = v } w++; if (v < low) low = v }
                else if (w) { print x, w, low; w = 0 } }
            END { if (w) print x, w, low }'
}

# Two shots of the whole screen (each one X request, so never half a repaint) until the line
# has moved between them.
bands=""
for _ in 1 2 3 4 5; do
    shot line_a
    sleep 0.05
    shot line_b
    bands=$(line_bands line_a line_b)
    [ -n "$bands" ] && break
done
[ -n "$bands" ] || fail "no se ve la línea de distracción moverse"
echo "línea (columna, ancho, milésimas invertidas): $(tr '\n' ';' <<<"$bands")"
while read -r x w low; do
    [ "$low" -ge 990 ] || fail "la línea en la columna $x no está entera: $low milésimas"
    if [ "$w" -lt "$least" ] || [ "$w" -gt "$most" ]; then
        fail "la línea en la columna $x tiene $w píxeles de ancho (escala $scale)"
    fi
done <<<"$bands"

# frame_check <what> <box WxH+X+Y>: in the shot with the lines whitened, the share of black of
# the box's outermost rows and columns, from each edge inwards: each edge black along its whole
# length, as thick as a logical pixel.
frame_check() {
    convert "$SHOTS/frame.png" -crop "$2" +repage -fill white +opaque black -colorspace gray \
        -depth 8 -compress none pgm:- | tr -s ' ' '\n' |
        awk -v least="$least" -v most="$most" -v what="$1" 'NF { v[n++] = $1 }
            END {
                w = v[1]; h = v[2]; split("arriba abajo izquierda derecha", name)
                for (e = 1; e <= 4; e++) {
                    thick = 0; len = (e <= 2 ? w : h)
                    for (k = 0; k <= most; k++) {
                        black = 0
                        for (i = 0; i < len; i++) {
                            if (e == 1) p = k * w + i; else if (e == 2) p = (h - 1 - k) * w + i
                            else if (e == 3) p = i * w + k; else p = i * w + w - 1 - k
                            if (v[p + 4] == 0) black++
                        }
                        share[k] = int(black * 1000 / len)
                        if (share[k] >= 990 && thick == k) thick++
                    }
                    printf "%s, borde de %s: %d píxeles de grueso (milésimas en negro: %d %d %d)\n",
                        what, name[e], thick, share[0], share[1], share[2]
                    if (thick < least || thick > most) bad = 1
                }
                exit bad
            }' || fail "$1 no está entero (escala $scale)"
}

# The lines whitened, what is left is the blank's outline around the screen and the grid's frame
# within it.
whiten=()
while read -r x w _; do whiten+=(-draw "rectangle $x,0 $((x + w - 1)),$((SH - 1))"); done <<<"$bands"
convert "$SHOTS/line_a.png" -fill white "${whiten[@]}" "$SHOTS/frame.png"
frame_check "el contorno de la pantalla" "${SW}x${SH}+0+0"
inset=$((most + 1))
box=$(convert "$SHOTS/frame.png" -shave "${inset}x${inset}" -format '%@' info:)
read -r bw bh bx by <<<"$(tr 'x+' '  ' <<<"$box")"
frame_check "el marco de la cuadrícula" "${bw}x${bh}+$((bx + inset))+$((by + inset))"

xdotool key alt+F4
wait_grid_closed
click_dlu "$main" $W $H 167 104         # "Salir"
wait_exit
echo "correcto: escala $scale ($how)"
