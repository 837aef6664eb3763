/*
 * Lays the records out as lines of text with columns of fixed width, padded by characters rather
 * than bytes. The constructor settles the columns once, and the header, the rows and the legend
 * all follow that choice. Each row comes from a record's summary, turned to text one figure at a
 * time. Writing the rows also sets flags for the special marks met, and the legend explains a mark
 * only when its flag is set, so WriteLegend has to come after the last Record.
 */
#include "report/record_table.h"

#include "platform/system/console.h"
#include "report/record_edition.h"
#include "report/record_summary.h"

namespace {

// The class keeps a figure as an int, because its header cannot name this type, and casts it back
// when a cell or the legend needs it. The order here carries no meaning: the columns follow
// kKinds.
enum class Figure {
    File,
    Position,
    Key,
    Edition,
    Total,
    Hits,
    Mean,
    Median,
    Deviation,
    Errors,
    Ratio,
    Corrected,
    Correction,
    Practice,
    Slowest,
    FirstPress,
    LongestPause,
    WrongNumbers
};

// width counts characters and is a minimum: Line pads a shorter text and leaves a longer one
// whole, which pushes the rest of that line to the right.
struct ColumnKind {
    Figure figure;
    const char* title;
    std::size_t width;
    bool right;
};

// In the order they stand, which is also the order they are given room in.
constexpr ColumnKind kKinds[] = {
    {Figure::File, "Fichero", 7, false},
    {Figure::Position, "Reg.", 4, true},
    {Figure::Key, "Clave", 19, false},
    {Figure::Edition, "Edición", 8, false},
    {Figure::Total, "Total", 7, true},
    {Figure::Hits, "Aciertos", 8, true},
    {Figure::Mean, "Media", 6, true},
    {Figure::Median, "Mediana", 7, true},
    {Figure::Deviation, "DT", 5, true},
    {Figure::Errors, "Errores", 7, true},
    {Figure::Ratio, "2.ª/1.ª", 7, true},
    {Figure::Corrected, "Corregido", 9, true},
    {Figure::Correction, "Corrección", 10, true},
    {Figure::Practice, "Tarea prel.", 11, true},
    {Figure::Slowest, "Más lentos", 14, false},
    {Figure::FirstPress, "1.ª puls.", 9, true},
    {Figure::LongestPause, "Pausa máx.", 10, true},
    {Figure::WrongNumbers, "Errados", 14, false},
};
// Position to errors are always shown.
constexpr Figure kLastAlways = Figure::Errors;

// Characters of a UTF-8 text, for the columns' widths.
std::size_t Characters(const std::string& text) {
    // Counts the bytes that do not continue a character, those not of the form 10xxxxxx. "2.ª/1.ª"
    // takes 9 bytes but counts 7, since each ª has one continuation byte.
    std::size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string Time(const std::optional<Hundredths>& value) { return HundredthsText(value); }

// Written in the ratio's column of a record whose halves depend on an order nobody gave, and in
// the events' columns of a record whose events are not kept.
constexpr const char* kNoOrder = "n/c";

// A time the events give: empty where there is none (no press), n/c where the events it comes
// from were lost.
std::string EventTime(const EventFigures& events, const std::optional<Hundredths>& value) {
    // A time that is there is written even when other events were lost; only a missing one needs
    // the choice between empty and n/c.
    return !value && events.lostFrom ? kNoOrder : Time(value);
}

std::string Cell(Figure figure, const std::string& file, const RecordSummary& r) {
    // The corrected time, the correction and the preliminary task are left empty for a record with
    // another number of fields, even if the summary holds a value for them.
    const bool full = r.fields == kFullRecordFields;
    switch (figure) {
        case Figure::File:
            return file;
        case Figure::Position:
            return std::to_string(r.position + 1);
        case Figure::Key:
            return r.key;
        case Figure::Edition:
            return r.foreign.empty() ? EditionName(r.fields) : "ajeno";
        case Figure::Total:
            return Time(r.total);
        case Figure::Hits:
            return std::to_string(r.figures.hits);
        case Figure::Mean:
            return Time(r.figures.mean);
        case Figure::Median:
            return Time(r.figures.median);
        case Figure::Deviation:
            return Time(r.figures.deviation);
        case Figure::Errors:
            return r.events && r.events->errors ? std::to_string(*r.events->errors) : kNoOrder;
        case Figure::FirstPress:
            return r.events ? EventTime(*r.events, r.events->firstPress) : kNoOrder;
        case Figure::LongestPause:
            return r.events ? EventTime(*r.events, r.events->longestPause) : kNoOrder;
        case Figure::WrongNumbers:
            // Depends on the error count too, so that a list that may lack numbers is not shown as
            // if it were whole.
            return r.events && r.events->errors ? WrongNumbersText(*r.events) : kNoOrder;
        case Figure::Ratio:
            // Halves with hits but no known order give n/c. Without such hits the ratio goes on to
            // Time, like any other value that may be absent. Record uses this same condition for
            // noOrder_, and the two must agree or the legend will not match the rows.
            if (r.figures.halfHits > 0 && !r.figures.orderKnown) return kNoOrder;
            return Time(r.figures.ratio);
        case Figure::Corrected:
            return full ? Time(r.Corrected()) : std::string();
        case Figure::Correction:
            return full ? Time(r.correction) : std::string();
        case Figure::Practice:
            return full ? Time(r.practice) : std::string();
        case Figure::Slowest:
            return NumbersText(r.figures.slowest);
    }
    // Reached only by a value outside the list. As the switch has no default, a compiler that
    // warns of unhandled values can point out a new figure without a case.
    return {};
}

// Breaks text into lines of at most width characters, at spaces.
std::string Wrapped(const std::string& text, std::size_t width) {
    // Fills each line with as many words as fit. With width 10, "aaaa bbbb cccc" gives "aaaa bbbb"
    // (9 characters) and then "cccc", as 9 + 1 + 4 is over 10. A word longer than width is not cut
    // and stands on a line of its own.
    std::string lines, line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == text.npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && Characters(line) + 1 + Characters(word) > width) {
            lines += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        // After the last word this is one past the size, which ends the loop.
        start = end + 1;
    }
    // The loop stores a line only when the next word does not fit, so the last one is still to be
    // added.
    return lines + line + "\n";
}

}  // namespace

int OutputWidth() {
    const int columns = StandardOutputColumns();
    return columns > 0 ? columns : 80;
}

// Keeps references to out and options, which must outlive the table. Without a file column, the
// columns up to errors take 71 characters and 8 spaces between them, 79 in all. The ratio needs 8
// more, so it is left out at width 80 and first appears at 87.
RecordTable::RecordTable(ReportOutput& out, const ReportOptions& options, int width)
    : out_(out), options_(options), withFile_(options.files.size() > 1), width_(width) {
    const std::vector<std::string>& files = options.files;
    std::size_t used = 0;
    bool always = true;
    for (const ColumnKind& kind : kKinds) {
        Column column{static_cast<int>(kind.figure), kind.title, kind.width, kind.right};
        if (kind.figure == Figure::File) {
            if (!withFile_) continue;
            // Widened to the longest name, so that the columns after it stay aligned in the rows
            // of every file.
            for (const std::string& file : files)
                column.width = std::max(column.width, Characters(file));
        }
        const std::size_t needed = (columns_.empty() ? 0 : 1) + column.width;
        // Stops at the first column that does not fit, instead of trying narrower ones further on,
        // so the columns shown are an unbroken run from the start of the list.
        if (!always && used + needed > static_cast<std::size_t>(width)) break;
        used += needed;
        columns_.push_back(column);
        if (kind.figure == kLastAlways) always = false;
    }
}

// Needs one cell for each column, in the same order, since cells is indexed by the columns' count.
std::string RecordTable::Line(const std::vector<std::string>& cells) const {
    std::string line;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // Measured in characters: "Edición" is 8 bytes but 7 characters, and by bytes it would
        // lose its one space of padding in a column of 8. The test on the next line keeps the
        // unsigned subtraction from wrapping round when a text is longer than its column.
        const std::size_t length = Characters(cells[i]);
        const std::string pad(length < columns_[i].width ? columns_[i].width - length : 0, ' ');
        if (i > 0) line += ' ';
        line += columns_[i].right ? pad + cells[i] : cells[i] + pad;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + "\n";
}

void RecordTable::WriteHeader() {
    std::vector<std::string> cells;
    for (const Column& column : columns_) cells.push_back(column.title);
    out_.Write(Line(cells));
}

bool RecordTable::Record(const std::string& file, const RecordReader& reader,
                         const std::string& foreign) {
    const RecordSummary summary = SummaryOf(reader, options_, events_.Of(file, reader.Position()));
    // These flags are only ever raised, never cleared, so one record is enough for the legend to
    // explain its mark. They are set whether or not the column concerned is shown; WriteLegend
    // looks at that.
    anyForeign_ = anyForeign_ || !foreign.empty();
    noEvents_ = noEvents_ || !summary.events;
    lostEvents_ = lostEvents_ || (summary.events && summary.events->lostFrom);
    noOrder_ = noOrder_ || (summary.figures.halfHits > 0 && !summary.figures.orderKnown);
    std::vector<std::string> cells;
    for (const Column& column : columns_)
        cells.push_back(Cell(static_cast<Figure>(column.figure), file, summary));
    out_.Write(Line(cells));
    // False tells the caller that the output no longer takes text.
    return !out_.Failed();
}

void RecordTable::WriteLegend() {
    std::string legend =
        "Tiempos en segundos. Total: el tiempo total guardado en el registro (tiempo_total del "
        "CSV). Aciertos: números con un tiempo mayor que 0; Media, Mediana y DT (desviación "
        "típica): del tiempo por número de los aciertos.";
    // The explanations come in the order of the columns, and a figure left out for want of width
    // gets none.
    for (const Column& column : columns_) {
        const auto figure = static_cast<Figure>(column.figure);
        if (figure == Figure::Errors)
            legend +=
                " Errores: pulsaciones en una casilla sin el número pedido, del fichero de "
                "sucesos (.eventos.csv) junto al de resultados.";
        // Hung on the errors column because that one is shown at any width, so the meaning of n/c
        // is given even when the other event columns do not fit.
        if (figure == Figure::Errors && noEvents_)
            legend +=
                " n/c en Errores y los demás sucesos: no constan los sucesos del registro (un "
                "programa que no los guarda, o grabado tras cargarlo).";
        if (figure == Figure::Errors && lostEvents_)
            legend +=
                " n/c en Errores con otros sucesos: el programa no pudo guardar todos los "
                "sucesos del test (más de 32.768), y faltan los que darían la cuenta.";
        if (figure == Figure::FirstPress)
            legend += " 1.ª puls.: de la aparición de la rejilla a la primera pulsación.";
        if (figure == Figure::LongestPause) legend += " Pausa máx.: el mayor tiempo sin pulsar.";
        if (figure == Figure::WrongNumbers)
            legend += " Errados: los números pulsados por error, en su orden.";
        if (figure == Figure::Ratio)
            legend +=
                " 2.ª/1.ª: el tiempo de la segunda mitad de los aciertos dividido por el "
                "de la primera, en el orden del test.";
        if (figure == Figure::Ratio && noOrder_)
            legend +=
                " n/c: no consta el orden del test (todos los números de la serie alcanzados, "
                "o los tiempos no lo dicen); dese con --orden.";
        if (figure == Figure::Corrected) legend += " Corregido: el total menos la corrección.";
        if (figure == Figure::Slowest) legend += " Más lentos: los cinco números de mayor tiempo.";
    }
    if (anyForeign_)
        legend +=
            " ajeno: no es un registro de VADOV; el aviso de la salida de errores dice por "
            "qué.";
    // Wraps at 40 or more: a width of 20 still gives lines of up to 40 characters. The minimum
    // also keeps a negative width from turning into a huge unsigned one.
    out_.Write("\n" + Wrapped(legend, static_cast<std::size_t>(std::max(width_, 40))));
}
