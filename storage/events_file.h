#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/test_events.h"

// The events file: what a results record's fixed layout cannot hold (every press, the misses,
// the reshuffles, the beats and how the test ended), kept beside the results file as UTF-8 CSV,
// one row per event, under the header kEventsHeader. Each save that has events appends one
// block of rows; every row of a block names its record by the SHA-256 of the record's line (its
// bytes without the line end), its key and the time of the save, and tells how many rows the
// block has and which one it is, so that a block cut short by a crash is known and ignored.
//
// Columns: registro_sha256, clave, grabado (local "AAAA-MM-DD hh:mm:ss.cc"), sucesos (rows in
// the block), orden (1..sucesos), fase ("practica" or "test"), tiempo_us (microseconds from the
// start of the phase), suceso ("inicio": the grid shown, the first hit's time counts from it;
// "pulsacion"; "completo": the last number found; "reordenacion"; "metronomo"; "fin";
// "perdidos": the first event the program had no room for, after which only the "fin" rows are
// kept), casilla (the number pressed), requerido (the number required then; at "fin" the next
// one due), acierto (1 hit, 0 miss), fin ("limite_tiempo", "examinador" or "tarea_completada").
//
// A reader that does not know "perdidos" (the copies of the program from before it) takes the
// row for a damaged one and so the whole block for incomplete: the record's events then read as
// not kept, never as a count that misses what was lost.

inline constexpr std::string_view kEventsHeader =
    "registro_sha256,clave,grabado,sucesos,orden,fase,tiempo_us,suceso,casilla,requerido,"
    "acierto,fin\r\n";

// The names the rows give an event's kind ("pulsacion") and an end's cause ("examinador"; empty
// for none).
std::string_view EventKindName(EventKind kind);
std::string_view EndCauseName(EndCause cause);
// A CSV field: quoted, its quotes doubled, when it holds a comma, a quote or a line end.
std::string CsvField(std::string_view text);

// The events file of a results file: "datos.tbl" gives "datos.eventos.csv" (an extension
// ".tbl" in any case is replaced), any other name gets ".eventos.csv" added.
std::string EventsFileName(std::string_view resultsPath);

// The rows of one block for the record whose line (Windows-1252, with or without its CR LF) is
// recordLine; empty when there are no events.
std::string FormatEventsBlock(std::string_view recordLine, std::string_view savedAt,
                              std::span<const TestEvent> events);

struct EventsBlock {
    std::string Digest;
    std::string Key;
    std::string SavedAt;
    std::vector<TestEvent> Events;
};

// The complete blocks of an events file's bytes, in file order; rows that do not form a whole
// block are skipped.
std::vector<EventsBlock> ParseEventsFile(std::string_view bytes);

// The lines of a results file's text as the listing counts them, without their line ends.
std::vector<std::string_view> RecordLines(std::string_view resultsBytes);

// For each record line, the index in blocks of its events, or -1 when there are none. A line
// pairs with a block of its digest; lines of the same bytes (a record saved twice) take the
// blocks of that digest in the order of the files.
std::vector<int> PairEventBlocks(std::span<const std::string_view> lines,
                                 std::span<const EventsBlock> blocks);

// Writes a save's block into the events file of resultsPath: appended (the file and its header
// made when it does not exist yet), or with overwrite as the file's only block. Without events
// an append leaves the file alone, and an overwrite leaves only the header in a file that
// exists and makes none. Returns the I/O result code.
int SaveEventsBlock(const std::string& resultsPath, bool overwrite, std::string_view block);
