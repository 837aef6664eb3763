#!/usr/bin/env bash
# Lines drawn whole at any scale: the distraction line, the blank's outline, the grid's frame
# (scaled_lines_one.sh, once per scale, each on an X server of its own as many device pixels
# wide and high as 1024 x 768 logical pixels take) and the chart's lines. Each way Qt is told the
# scale is used once. The chart at each scale, before any test, against the one at scale 1:
#   - sampled at the middle of each logical pixel, it shows the chart's grid lines, its curve and
#     its background where the one at scale 1 does, in at least 99 % of their pixels;
#   - its grid lines cover as many device pixels as the ones at scale 1 scaled (within 5 %).
set -euo pipefail
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The screenshots are kept in VADOV_E2E_SHOTS when it is set.
out=${VADOV_E2E_SHOTS:-$work}
fail() {
    echo "FALLO: $*" >&2
    exit 1
}

scales=("1 none" "1.25 QT_SCALE_FACTOR" "1.5 QT_SCREEN_SCALE_FACTORS" "2 Xft.dpi")
for entry in "${scales[@]}"; do
    read -r scale how <<<"$entry"
    size=$(awk -v s="$scale" 'BEGIN { printf "%dx%d", 1024 * s, 768 * s }')
    xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp -noreset" \
        bash "$here/scaled_lines_one.sh" "$scale" "$how" "$out/main_$scale.png" ||
        fail "escala $scale ($how)"
done

# colour_mask <image> <colour>: the image with that colour white and everything else black.
colour_mask() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" "$3"; }
# white_pixels <image>
white_pixels() { convert "$1" -colorspace gray -format '%[fx:int(mean * w * h + 0.5)]' info:; }

read -r lw lh <<<"$(identify -format '%w %h' "$out/main_1.png")"
# The chart: the lower half of the window.
chart="${lw}x$((lh / 2))+0+$((lh - lh / 2))"
convert "$out/main_1.png" -crop "$chart" +repage "$out/chart_1.png"
for entry in "${scales[@]:1}"; do
    read -r scale _ <<<"$entry"
    # Logical pixel i is sampled at device pixel floor((i + 0.5) * scale), whatever the rounding
    # of the window's device size.
    convert "$out/main_$scale.png" -filter point -interpolate nearest \
        -define distort:viewport="${lw}x${lh}+0+0" \
        -distort SRT "0,0 $(awk -v s="$scale" 'BEGIN { print 1 / s }') 0 0,0" +repage \
        -crop "$chart" +repage "$out/sampled.png"
    for colour in '#606060' '#FF0000' '#C0C0C0'; do
        colour_mask "$out/chart_1.png" "$colour" "$out/one.png"
        colour_mask "$out/sampled.png" "$colour" "$out/scaled.png"
        convert "$out/one.png" "$out/scaled.png" -compose multiply -composite "$out/both.png"
        expected=$(white_pixels "$out/one.png") found=$(white_pixels "$out/both.png")
        echo "escala $scale, $colour: $found de $expected píxeles lógicos donde a escala 1"
        [ "$expected" -gt 0 ] || fail "el gráfico a escala 1 no tiene $colour"
        [ $((found * 100)) -ge $((expected * 99)) ] ||
            fail "escala $scale: $colour en $found de $expected píxeles"
    done
    read -r sw sh <<<"$(identify -format '%w %h' "$out/main_$scale.png")"
    convert "$out/main_$scale.png" -crop "${sw}x$((sh / 2))+0+$((sh - sh / 2))" +repage "$out/half.png"
    colour_mask "$out/half.png" '#606060' "$out/grid.png"
    colour_mask "$out/chart_1.png" '#606060' "$out/grid_1.png"
    device=$(white_pixels "$out/grid.png") one=$(white_pixels "$out/grid_1.png")
    expected=$(awk -v n="$one" -v s="$scale" 'BEGIN { print int(n * s * s + 0.5) }')
    echo "escala $scale: líneas grises de $device píxeles (a escala 1 escaladas: $expected)"
    if [ $((device * 100)) -lt $((expected * 95)) ] || [ $((device * 100)) -gt $((expected * 105)) ]; then
        fail "escala $scale: las líneas grises del gráfico tienen $device píxeles, no $expected"
    fi
done
echo "correcto"
