#include "report/record_events_csv.h"

#include <cstdio>

namespace {

std::string Quoted(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

const char* KindText(EventKind kind) {
    switch (kind) {
        case EventKind::GridShown:
            return "inicio";
        case EventKind::Press:
            return "pulsacion";
        case EventKind::AllFound:
            return "completo";
        case EventKind::Reshuffle:
            return "reordenacion";
        case EventKind::Beat:
            return "metronomo";
        case EventKind::End:
            return "fin";
    }
    return "";
}

const char* CauseText(EndCause cause) {
    switch (cause) {
        case EndCause::TimeLimit:
            return "limite_tiempo";
        case EndCause::Examiner:
            return "examinador";
        case EndCause::PracticeDone:
            return "tarea_completada";
        case EndCause::None:
            break;
    }
    return "";
}

}  // namespace

EventsCsv::EventsCsv(ReportOutput& out, const ReportOptions& options)
    : out_(out), options_(options) {}

void EventsCsv::WriteHeader() {
    out_.Write(
        "fichero,registro,clave,grabado,fase,orden,tiempo_s,suceso,casilla,requerido,acierto,"
        "fin\r\n");
}

bool EventsCsv::Record(const std::string& file, const RecordReader& reader, const std::string&) {
    if (!InRanges(options_.records, reader.Position())) return true;
    const EventsBlock* block = events_.Of(file, reader.Position());
    if (!block) return true;
    const std::string prefix = Quoted(file) + "," + std::to_string(reader.Position() + 1) + "," +
                               Quoted(RecordListText(reader.FieldText(0))) + "," +
                               Quoted(block->SavedAt) + ",";
    std::string rows;
    int order = 0;
    for (const TestEvent& e : block->Events) {
        char time[32];
        std::snprintf(time, sizeof time, "%s%lld.%06lld", e.Micros < 0 ? "-" : "",
                      static_cast<long long>(e.Micros < 0 ? -e.Micros : e.Micros) / 1000000,
                      static_cast<long long>(e.Micros < 0 ? -e.Micros : e.Micros) % 1000000);
        const bool press = e.Kind == EventKind::Press;
        rows += prefix + (e.Phase == EventPhase::Practice ? "practica," : "test,") +
                std::to_string(++order) + "," + time + "," + KindText(e.Kind) + "," +
                (press ? std::to_string(e.Number) : "") + "," +
                (press || e.Kind == EventKind::End ? std::to_string(e.Required) : "") + "," +
                (press ? (e.Hit ? "1" : "0") : "") + "," + CauseText(e.Cause) + "\r\n";
        ++rows_;
    }
    out_.Write(rows);
    return !out_.Failed();
}
