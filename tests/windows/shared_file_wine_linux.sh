#!/usr/bin/env bash
# One results file shared by a program of the Windows build under Wine and one of the Linux
# build: both append at the same time under their locks (Wine's LockFileEx and the Linux
# handle's record lock meet in the kernel), and nothing is lost or torn. The records each build
# writes are the same bytes, and vadov-informe of each build reads the shared file the same.
#   VADOV_RESULTS_SAVER, VADOV_LOCK_HOLDER    the Linux build's saver and lock holder
#   VADOV_WINDOWS_SAVER, VADOV_WINDOWS_LOCK_HOLDER    the Windows build's
set -euo pipefail
export WINEPREFIX=${VADOV_WINE_PREFIX:?} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d"
installed="$WINEPREFIX/drive_c/Program Files/Vadov"
# The Windows saver finds the Qt and runtime libraries where the installer put them.
export WINEPATH='C:\Program Files\Vadov'
linux_saver=${VADOV_RESULTS_SAVER:?}
windows_saver=${VADOV_WINDOWS_SAVER:?}
linux_holder=${VADOV_LOCK_HOLDER:?}
windows_holder=${VADOV_WINDOWS_LOCK_HOLDER:?}
linux_informe=${VADOV_LINUX_BIN:?}/vadov-informe
count=${VADOV_SHARED_SAVES:-150}
work=$(mktemp -d)
trap 'rm -rf "$work"; wineserver -k 2>/dev/null || true' EXIT
cd "$work"
fail() { echo "FALLO: $*" >&2; exit 1; }
# Wine's server kept running for the whole script, so that each Windows program starts at once.
wineserver -k 2>/dev/null || true
wineserver -p

# "Añadir" saves into a file that is there: every file starts empty.
touch linux.tbl windows.tbl mismo.tbl mismo-windows.tbl compartido.tbl
# Alone, each build writes its records into a file of its own: the references.
"$linux_saver" linux.tbl append linux "$count" >/dev/null || fail "el programa de Linux no graba"
wine "$windows_saver" windows.tbl append wine "$count" >/dev/null 2>windows.err ||
    fail "el programa de Windows no graba: $(cat windows.err)"
"$linux_saver" mismo.tbl append clave >/dev/null
wine "$windows_saver" mismo-windows.tbl append clave >/dev/null 2>&1
cmp mismo.tbl mismo-windows.tbl || fail "los dos programas no graban los mismos bytes"

# Each side waits for the other's lock: a save while the other program holds the file (4 s)
# takes until that one lets go, and then succeeds.
held_save() {  # held_save <holder command...> -- <saver command...>: microseconds the save took
    local holder=() saver=()
    while [ "$1" != -- ]; do holder+=("$1"); shift; done
    shift
    saver=("$@")
    : >espera.tbl
    "${holder[@]}" espera.tbl 4000 >holder.out 2>&1 &
    for _ in $(seq 1 400); do grep -q locked holder.out 2>/dev/null && break; sleep 0.05; done
    grep -q locked holder.out || fail "el otro programa no toma el bloqueo: $(cat holder.out)"
    "${saver[@]}" espera.tbl append espera 2>/dev/null | tr -d '\r' >saver.out || fail "la grabación con el fichero bloqueado falla: $(cat saver.out)"
    wait
    read -r code took <saver.out
    [ "$code" = 0 ] || fail "la grabación con el fichero bloqueado responde $code"
    echo "$took"
}
took=$(held_save wine "$windows_holder" -- "$linux_saver")
[ "$took" -ge 1000000 ] || fail "el programa de Linux no ve el bloqueo del de Windows (grabó en $took µs)"
took=$(held_save "$linux_holder" -- wine "$windows_saver")
[ "$took" -ge 1000000 ] || fail "el programa de Windows no ve el bloqueo del de Linux (grabó en $took µs)"

# Both at once into one file; each pauses a few milliseconds between saves, as no examiner
# saves faster, so that the other's waits are short.
wine "$windows_saver" compartido.tbl append wine "$count" 3 >windows.codes 2>windows.err &
windows=$!
for _ in $(seq 1 400); do [ -s compartido.tbl ] && break; sleep 0.05; done
"$linux_saver" compartido.tbl append linux "$count" 3 >linux.codes || fail "Linux: $(grep -cv '^0 ' linux.codes) grabaciones rechazadas"
wait $windows || fail "Windows: $(grep -cv '^0 ' windows.codes | tr -d '\r') grabaciones rechazadas: $(cat windows.err)"
lines=$(tr -cd '\n' <compartido.tbl | wc -c)
[ "$lines" -eq $((2 * count)) ] || fail "el fichero compartido tiene $lines registros, no $((2 * count))"
grep -a '^linux' compartido.tbl | cmp - linux.tbl || fail "faltan o se han roto registros del programa de Linux"
grep -a '^wine' compartido.tbl | cmp - windows.tbl || fail "faltan o se han roto registros del programa de Windows"
# The two programs really saved at the same time: their records alternate in the file.
turns=$(cut -c1-4 compartido.tbl | uniq | wc -l)
[ "$turns" -gt 2 ] || fail "los dos programas no grabaron a la vez ($turns tramos)"

# Read by each build's vadov-informe: the same table and CSV.
for mode in "" --csv; do
    "$linux_informe" $mode compartido.tbl >linux.out || fail "vadov-informe $mode de Linux falla"
    wine "$installed/vadov-informe.exe" $mode compartido.tbl >windows.out 2>windows.err ||
        fail "vadov-informe.exe $mode falla: $(cat windows.err)"
    cmp linux.out windows.out || fail "vadov-informe $mode lee distinto en Linux y en Windows"
done
echo "correcto: $((2 * count)) registros en $turns tramos alternos"
