/*
 * Settles which number set and direction a record's chart uses, remembering the source of each,
 * and words the result in Spanish. DrawingFor fills a RecordDrawing that DrawingText turns into a
 * sentence. TestSeriesText takes the reached numbers directly, so neither choices nor events alter
 * its line.
 */
#include "report/record_drawing.h"

namespace {

const char* SourceText(DrawingSource source) {
    switch (source) {
        case DrawingSource::Examiner:
            return "elección del examinador";
        case DrawingSource::Times:
            return "según los tiempos";
        case DrawingSource::Events:
            return "según los sucesos del test";
        case DrawingSource::Default:
            break;
    }
    return "los tiempos no lo dicen; el predeterminado";
}

}  // namespace

// The set and the order are settled separately, so their sources can differ. With no choice and no
// events, hits on 00, 02 ... 40 give even numbers, ascending, both from the times. What no source
// tells keeps the struct's defaults.
RecordDrawing DrawingFor(const ReportOptions& options, int position, const ReachedNumbers& reached,
                         std::optional<bool> eventsDescending) {
    RecordDrawing drawing;
    if (const NumberSet* numbers = ChoiceFor(options.numbers, position)) {
        drawing.numbers = *numbers;
        drawing.numbersFrom = DrawingSource::Examiner;
    } else if (reached.numbers) {
        drawing.numbers = *reached.numbers;
        drawing.numbersFrom = DrawingSource::Times;
    }
    if (const bool* descending = ChoiceFor(options.descending, position)) {
        drawing.descending = *descending;
        drawing.orderFrom = DrawingSource::Examiner;
    } else if (eventsDescending) {
        // Times that cover a whole set leave reached.descending empty, while events can still tell
        // the order.
        drawing.descending = *eventsDescending;
        drawing.orderFrom = DrawingSource::Events;
    } else if (reached.descending) {
        drawing.descending = *reached.descending;
        drawing.orderFrom = DrawingSource::Times;
    }
    return drawing;
}

std::string DrawingText(const RecordDrawing& drawing) {
    const std::string numbers = drawing.numbers == NumberSet::All
                                    ? "todos los números"
                                    : std::string("números ") + NumberSetName(drawing.numbers);
    return numbers + " (" + SourceText(drawing.numbersFrom) + "), orden " +
           DirectionName(drawing.descending) + " (" + SourceText(drawing.orderFrom) + ")";
}

// An absent value reads "no consta" here, never the default that the chart falls back on.
std::string TestSeriesText(const ReachedNumbers& reached) {
    return std::string("Serie: ") +
           (reached.numbers ? NumberSetName(*reached.numbers) : "no consta") +
           "    Orden: " + (reached.descending ? DirectionName(*reached.descending) : "no consta");
}
