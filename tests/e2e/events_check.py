#!/usr/bin/env python3
"""Checks a results file against its events file and vadov-informe's figures.

Usage: events_check.py RESULTS EVENTS REPORT_CSV [--tarea KEY] KEY=PRESSES[:RESHUFFLES] ...

For each record line of RESULTS (Windows-1252, CR LF) the block of EVENTS whose SHA-256 names
the line's bytes: it must be whole (sucesos rows, orden 1..n), begin with "inicio" and end with
"fin" by the examiner; the record of KEY must have exactly PRESSES presses and, with RESHUFFLES
given, at least that many reshuffles. Its hits run 0, 1, 2, ... each on the cell that carried the
number required, and the time the record keeps for each number is the time from the previous hit
(or from "inicio") as the record rounds it. REPORT_CSV (vadov-informe --csv) must give each
record the errors and the numbers pressed by mistake that the events show, and the time from
"inicio" to the first press and the longest time without a press, each rounded to a hundredth
next to it. The record of the
KEY after --tarea comes after the preliminary task done by Tab (01 missed, 00 and 01 hit), whose
rows come first and end when the task was done, a moment the record's time of the task follows
by less than a second; any other record has no rows of the task. Prints one line per record;
exit status 1 on the first fault."""
import csv
import hashlib
import sys


def fail(text):
    print("FALLO: " + text, file=sys.stderr)
    sys.exit(1)


def blocks_of(path):
    blocks = {}
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    for row in rows:
        blocks.setdefault((row["registro_sha256"], row["grabado"]), []).append(row)
    by_digest = {}
    for (digest, _), block in blocks.items():
        count = int(block[0]["sucesos"])
        if [int(r["orden"]) for r in block] != list(range(1, count + 1)):
            fail("un bloque no está entero: %s" % digest)
        by_digest.setdefault(digest, []).append(block)
    return by_digest


def hundredths(field):
    return round(float(field.replace(",", ".")) * 100)


def check_time(key, name, reported, micros):
    """A time of the report (a CSV cell with a decimal point) against the events': one of the two
    hundredths next to it."""
    if micros is None:
        if reported != "":
            fail("%s: el informe da %s %s sin pulsaciones" % (key, name, reported))
        return
    if reported == "" or abs(hundredths(reported) * 10000 - micros) > 5000:
        fail("%s: el informe da %s %r y los sucesos %.6f s" % (key, name, reported, micros / 1e6))


def check_practice(key, block, fields):
    """The preliminary task's rows of a record whose task was done by Tab."""
    practice = [r for r in block if r["fase"] == "practica"]
    if block[:len(practice)] != practice:
        fail("%s: filas de la tarea después de las del test" % key)
    got = [(r["suceso"], r["casilla"], r["requerido"], r["acierto"], r["fin"]) for r in practice]
    want = [("inicio", "", "", "", ""), ("pulsacion", "1", "0", "0", ""),
            ("pulsacion", "0", "0", "1", ""), ("pulsacion", "1", "1", "1", ""),
            ("fin", "", "2", "", "tarea_completada")]
    if got != want:
        fail("%s: la tarea preliminar no es lo que se hizo: %s" % (key, got))
    times = [int(r["tiempo_us"]) for r in practice]
    if times != sorted(times):
        fail("%s: los tiempos de la tarea no van en orden: %s" % (key, times))
    # The task's time is read once its grid has gone, after the hit on 01 that ended it.
    kept = hundredths(fields[103])
    done = times[-1] / 10000.0
    if not done - 0.5 <= kept <= done + 100:
        fail("%s: la tarea dura %s s en el registro y acabó a los %.6f s en los sucesos"
             % (key, fields[103], times[-1] / 1e6))
    return len(practice)


def main():
    results, events, report = sys.argv[1:4]
    args = sys.argv[4:]
    practice_key = None
    if args[:1] == ["--tarea"]:
        practice_key, args = args[1], args[2:]
    expected = {}
    for arg in args:
        key, _, counts = arg.partition("=")
        presses, _, reshuffles = counts.partition(":")
        expected[key] = (int(presses), int(reshuffles) if reshuffles else None)
    by_digest = blocks_of(events)
    lines = open(results, "rb").read().split(b"\r\n")[:-1]
    with open(report, encoding="utf-8", newline="") as f:
        reported = list(csv.DictReader(f))
    if len(reported) != len(lines):
        fail("el informe tiene %d registros, el fichero %d" % (len(reported), len(lines)))
    seen = set()
    for line, figures in zip(lines, reported):
        fields = line.decode("cp1252").split("\t")
        key = fields[0]
        digest = hashlib.sha256(line).hexdigest()
        block = by_digest.get(digest, [None])[0]
        if block is None:
            fail("el registro %s no tiene sucesos" % key)
        if key == practice_key:
            practice_rows = check_practice(key, block, fields)
        elif any(r["fase"] == "practica" for r in block):
            fail("%s: filas de una tarea preliminar que no se hizo" % key)
        test = [r for r in block if r["fase"] == "test"]
        if test[0]["suceso"] != "inicio" or test[-1]["suceso"] != "fin":
            fail("%s: el bloque no empieza en inicio y acaba en fin" % key)
        if test[-1]["fin"] != "examinador":
            fail("%s: el test no lo cerró el examinador: %s" % (key, test[-1]["fin"]))
        presses = [r for r in test if r["suceso"] == "pulsacion"]
        reshuffles = sum(r["suceso"] == "reordenacion" for r in test)
        want_presses, want_reshuffles = expected.get(key, (None, None))
        if want_presses is not None and len(presses) != want_presses:
            fail("%s: %d pulsaciones, se hicieron %d" % (key, len(presses), want_presses))
        if want_reshuffles is not None and reshuffles < want_reshuffles:
            fail("%s: %d reordenaciones, se esperaban %d" % (key, reshuffles, want_reshuffles))
        if want_reshuffles == 0 and reshuffles:
            fail("%s: reordenaciones sin reordenar" % key)
        last = int(test[0]["tiempo_us"])
        hits, misses = [], []
        for r in presses:
            if r["acierto"] == "1":
                if r["casilla"] != r["requerido"]:
                    fail("%s: acierto en %s cuando tocaba %s" % (key, r["casilla"], r["requerido"]))
                number, now = int(r["casilla"]), int(r["tiempo_us"])
                kept = hundredths(fields[2 + number])
                exact = (now - last) / 10000.0
                # The record rounds the difference of two clock readings, the events each
                # reading to the microsecond: they differ only within 2 us of a half hundredth.
                if kept != round(exact) and abs(abs(exact - kept) - 0.5) > 0.0002:
                    fail("%s: el número %d tiene %s en el registro y %.6f s en los sucesos"
                         % (key, number, fields[2 + number], (now - last) / 1e6))
                hits.append(number)
                last = now
            else:
                if r["casilla"] == r["requerido"]:
                    fail("%s: error en la casilla que tocaba" % key)
                misses.append(int(r["casilla"]))
        if hits != list(range(len(hits))):
            fail("%s: los aciertos no van en orden: %s" % (key, hits))
        for n in range(len(hits), 100):
            if hundredths(fields[2 + n]) != 0:
                fail("%s: el número %d tiene tiempo sin acierto" % (key, n))
        if figures["clave"] != key or int(figures["errores"]) != len(misses):
            fail("%s: el informe da %s errores, los sucesos %d"
                 % (key, figures["errores"], len(misses)))
        if figures["numeros_erroneos"] != " ".join("%02d" % n for n in misses):
            fail("%s: el informe da los errores %s" % (key, figures["numeros_erroneos"]))
        shown = int(test[0]["tiempo_us"])
        times = [int(r["tiempo_us"]) for r in presses]
        pauses = [b - a for a, b in zip([shown] + times, times)]
        check_time(key, "primera_pulsacion", figures["primera_pulsacion"],
                   times[0] - shown if times else None)
        check_time(key, "pausa_maxima", figures["pausa_maxima"], max(pauses) if pauses else None)
        seen.add(key)
        print("%s: %d pulsaciones, %d aciertos, %d errores, %d reordenaciones%s"
              % (key, len(presses), len(hits), len(misses), reshuffles,
                 ", %d filas de la tarea preliminar" % practice_rows if key == practice_key
                 else ""))
    missing = set(expected) - seen
    if missing:
        fail("faltan registros: %s" % sorted(missing))


main()
