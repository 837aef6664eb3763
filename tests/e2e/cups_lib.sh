#!/usr/bin/env bash
# A print server of the test's own: cupsd with its configuration, spool, state and socket in
# the test's work folder, listening only on a local socket, and one queue, "VadovPDF", whose
# backend writes each job it receives, as it is (Qt prints PDF), to $CUPS_OUT. The programs
# find it through CUPS_SERVER. Stopped by stop_cups, which the test's exit runs.
CUPS_PID=""
CUPS_DIR="$WORK/cups"
CUPS_OUT="$CUPS_DIR/out/impreso.pdf"

start_cups() {
    command -v cupsd >/dev/null || fail "falta cupsd (paquete cups-daemon)"
    local d=$CUPS_DIR sub
    mkdir -p "$d/etc/ppd" "$d/spool/tmp" "$d/cache" "$d/state" "$d/log" "$d/out" "$d/bin/backend"
    # The server's own programs, but the backend, are the system's.
    for sub in filter daemon cgi-bin monitor notifier driver; do
        ln -s "/usr/lib/cups/$sub" "$d/bin/$sub"
    done
    cat >"$d/bin/backend/vadovpdf" <<'BACKEND'
#!/bin/sh
# Writes the job, as it comes, to the file named after "vadovpdf:"; whole or not at all.
[ $# -eq 0 ] && { echo 'file vadovpdf "Unknown" "Vadov PDF"'; exit 0; }
out=${DEVICE_URI#vadovpdf:}
if [ -n "$6" ]; then cat "$6" >"$out.part"; else cat >"$out.part"; fi || exit 1
chmod 644 "$out.part" && mv "$out.part" "$out"
BACKEND
    chmod 755 "$d/bin/backend/vadovpdf"
    cat >"$d/etc/cupsd.conf" <<CONF
Listen $d/cups.sock
LogLevel info
DefaultAuthType None
WebInterface No
Browsing No
BrowseLocalProtocols none
<Location />
Order allow,deny
Allow all
</Location>
<Policy default>
<Limit All>
Order deny,allow
</Limit>
</Policy>
CONF
    cat >"$d/etc/cups-files.conf" <<CONF
ServerRoot $d/etc
RequestRoot $d/spool
TempDir $d/spool/tmp
CacheDir $d/cache
StateDir $d/state
ErrorLog $d/log/error_log
AccessLog $d/log/access_log
PageLog $d/log/page_log
Printcap $d/state/printcap
ServerBin $d/bin
DataDir /usr/share/cups
CONF
    cat >"$d/etc/printers.conf" <<CONF
<DefaultPrinter VadovPDF>
Info Impresora PDF de la prueba
DeviceURI vadovpdf:$CUPS_OUT
State Idle
Accepting Yes
Shared No
</DefaultPrinter>
CONF
    # As root, cupsd runs the backend as its user lp, who must reach the folders.
    chmod a+x "$WORK"
    chmod -R a+rwX "$d"
    chmod 755 "$d/bin/backend" "$d/bin/backend/vadovpdf"
    cupsd -f -c "$d/etc/cupsd.conf" -s "$d/etc/cups-files.conf" >"$d/log/cupsd.out" 2>&1 &
    CUPS_PID=$!
    export CUPS_SERVER="$d/cups.sock"
    local end=$(($(now_ms) + 20000))
    until lpstat -p VadovPDF >/dev/null 2>&1; do
        kill -0 "$CUPS_PID" 2>/dev/null || fail "cupsd no arranca: $(cat "$d/log/error_log" 2>/dev/null)"
        [ "$(now_ms)" -lt "$end" ] || fail "la cola VadovPDF no aparece"
        sleep 0.1
    done
}

stop_cups() {
    [ -n "$CUPS_PID" ] || return 0
    kill "$CUPS_PID" 2>/dev/null || true
    wait "$CUPS_PID" 2>/dev/null || true
    CUPS_PID=""
}

# wait_printed [seconds]: waits for the queue's backend to have written the job.
wait_printed() {
    local end=$(($(now_ms) + ${1:-60} * 1000))
    until [ -s "$CUPS_OUT" ]; do
        [ "$(now_ms)" -lt "$end" ] ||
            fail "la impresora no ha recibido nada: $(lpstat -W all -o 2>&1; grep -E '^E' "$CUPS_DIR/log/error_log")"
        sleep 0.1
    done
}
