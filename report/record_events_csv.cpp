/*
 * Writes the kept events of the chosen records as CSV, one row per event. WriteHeader has to come
 * before the first Record call. Record gives false only when the output has failed; a record
 * passed over gives true.
 */
#include "report/record_events_csv.h"

#include <cstdio>

// Both are held by reference and must outlive this object.
EventsCsv::EventsCsv(ReportOutput& out, const ReportOptions& options)
    : out_(out), options_(options) {}

void EventsCsv::WriteHeader() {
    out_.Write(
        "fichero,registro,clave,grabado,fase,orden,tiempo_s,suceso,casilla,requerido,acierto,"
        "fin\r\n");
}

bool EventsCsv::Record(const std::string& file, const RecordReader& reader, const std::string&) {
    // Tested before the events are asked for, so a file without chosen records never has its
    // events loaded here.
    if (!InRanges(options_.records, reader.Position())) return true;
    const EventsBlock* block = events_.Of(file, reader.Position());
    if (!block) return true;
    const std::string prefix = CsvField(file) + "," + std::to_string(reader.Position() + 1) + "," +
                               CsvField(RecordListText(reader.FieldText(0))) + "," +
                               CsvField(block->SavedAt) + ",";
    std::string rows;
    // Runs on from the preliminary task into the test without restarting.
    int order = 0;
    for (const TestEvent& e : block->Events) {
        char time[32];
        // The sign is written apart because whole seconds lose it: -500000 gives 0 and 500000,
        // written "-0.500000".
        std::snprintf(time, sizeof time, "%s%lld.%06lld", e.Micros < 0 ? "-" : "",
                      static_cast<long long>(e.Micros < 0 ? -e.Micros : e.Micros) / 1000000,
                      static_cast<long long>(e.Micros < 0 ? -e.Micros : e.Micros) % 1000000);
        const bool press = e.Kind == EventKind::Press;
        // Cells that do not apply to an event's kind stay empty, keeping twelve columns.
        rows += prefix + (e.Phase == EventPhase::Practice ? "practica," : "test,") +
                std::to_string(++order) + "," + time + "," + std::string(EventKindName(e.Kind)) +
                "," + (press ? std::to_string(e.Number) : "") + "," +
                (press || e.Kind == EventKind::End ? std::to_string(e.Required) : "") + "," +
                (press ? (e.Hit ? "1" : "0") : "") + "," + std::string(EndCauseName(e.Cause)) +
                "\r\n";
        ++rows_;
    }
    out_.Write(rows);
    return !out_.Failed();
}
