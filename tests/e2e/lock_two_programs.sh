#!/usr/bin/env bash
# Two real vadov processes save 50 records each into one file at the same time ("Añadir",
# "Grabar" pressed alternately in each window), while a third program appends 50 lines of its
# own under the file's lock, holding it a while each time. Every record must come out whole,
# none lost, each line one record.
source "$(dirname "$0")/lib.sh"
W=344 H=244
HOLDER="${VADOV_LOCK_HOLDER:?}"
COUNT=50

SECOND_PID=""
THIRD_PID=""
trap 'for p in $SECOND_PID $THIRD_PID; do kill "$p" 2>/dev/null || true; done; cleanup' EXIT

file="$WORK/datos.tbl"
printf 'inicio\t0,00\r\n' > "$file"

# prepare <window> <key>: names the file and the key in a main window.
prepare() {
    click_dlu "$1" $W $H 192 19          # file name box
    type_replacing datos.tbl
    click_dlu "$1" $W $H 218 46          # key box
    type_replacing "$2"
}

start_program vadov
continue_about_box
first=$(wait_window '^Vadov$')
xdotool windowmove --sync "$first" 0 0
prepare "$first" uno
FIRST_PID=$APP_PID

(cd "$WORK" && exec "$BIN_DIR/vadov") >"$WORK/second.log" 2>&1 &
SECOND_PID=$!
continue_about_box
second=""
for _ in $(seq 1 100); do
    second=$(xdotool search --onlyvisible --name '^Vadov$' | grep -vx "$first" | head -n 1 || true)
    [ -n "$second" ] && break
    sleep 0.1
done
[ -n "$second" ] || fail "no aparece la ventana del segundo programa"
xdotool windowmove --sync "$second" 400 300
prepare "$second" dos
shot two_programs

# The points of each window's "Grabar", where the other window does not cover it.
geometry "$first"
ax=$((WX + 208 * WW / W)) ay=$((WY + 63 * WH / H))
geometry "$second"
bx=$((WX + 208 * WW / W)) by=$((WY + 63 * WH / H))

"$HOLDER" "$file" 100 "tres$(printf '\t')7,00" $COUNT 350 >/dev/null &
THIRD_PID=$!
for _ in $(seq 1 $COUNT); do
    # Clicks in one window stay further apart than a double click.
    xdotool mousemove "$ax" "$ay" click 1
    sleep 0.25
    xdotool mousemove "$bx" "$by" click 1
    sleep 0.25
done
wait "$THIRD_PID" || fail "el tercer programa no pudo escribir"
THIRD_PID=""

expected=$((1 + 3 * COUNT))
for _ in $(seq 1 100); do
    [ "$(tr -cd '\n' < "$file" | wc -c)" -ge "$expected" ] && break
    sleep 0.1
done
shot saved
lines=$(tr -cd '\n' < "$file" | wc -c)
[ "$lines" -eq "$expected" ] || fail "el fichero tiene $lines líneas, no $expected"
[ "$(grep -c $'\r$' "$file")" -eq "$expected" ] || fail "hay líneas sin CR LF"
[ "$(grep -c $'^uno\t' "$file")" -eq $COUNT ] || fail "faltan registros del primer programa"
[ "$(grep -c $'^dos\t' "$file")" -eq $COUNT ] || fail "faltan registros del segundo programa"
[ "$(grep -c $'^tres\t7,00\r$' "$file")" -eq $COUNT ] || fail "faltan líneas del tercer programa"
for n in $(seq 2 "$expected"); do
    key=$(sed -n "${n}p" "$file" | cut -f1)
    fields=$(field_count "$file" "$n")
    case "$key" in
        uno|dos) [ "$fields" -eq 104 ] || fail "el registro $n tiene $fields campos" ;;
        tres) [ "$fields" -eq 2 ] || fail "la línea $n tiene $fields campos" ;;
        *) fail "la línea $n no es de nadie: $key" ;;
    esac
done

click_dlu "$second" $W $H 167 104       # "Salir"
for _ in $(seq 1 100); do kill -0 "$SECOND_PID" 2>/dev/null || break; sleep 0.1; done
wait "$SECOND_PID" || fail "el segundo programa no terminó bien"
SECOND_PID=""
APP_PID=$FIRST_PID
click_dlu "$first" $W $H 167 104        # "Salir"
wait_exit
echo "correcto"
