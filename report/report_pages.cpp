/*
 * Draws one page for each chosen record onto a shared drawing surface. StartFile sets the heading
 * and the choice by position; RecordEnd then hears the records as they are read, has DrawPage draw
 * the chosen ones and answers whether reading should go on. DrawPage works from top to bottom with
 * a running y, and the helpers that draw text or the timeline return the y below what they drew.
 * The font, the pen, the viewport origin and line_ are shared between these methods, so the order
 * of the calls that set them matters.
 */
#include "report/report_pages.h"

#include <algorithm>

#include "engine/test_run.h"
#include "platform/system/clock.h"
#include "report/chart_picture.h"
#include "report/file_walk.h"
#include "report/record_drawing.h"
#include "report/record_edition.h"
#include "report/record_summary.h"
#include "resources/version.h"

namespace {

constexpr int kMargin = 60;
constexpr int kTitleHeight = 20;
constexpr int kTextHeight = 13;
constexpr int kSmallHeight = 10;
// Under the panel.
constexpr const char* kPanelLegend =
    "Cómo leer el panel: sus tiempos van en minutos:segundos y décimas, con punto (m:ss.d: "
    "«4: 7.3» son 4 min 7,3 s). La línea roja es el tiempo de cada número de la serie dibujada; "
    "eje horizontal: el número, de 00 a 99; eje vertical: el tiempo en segundos, de 0 abajo a "
    "la cifra de arriba, que es el mayor tiempo del registro redondeado a la décima (la de en "
    "medio, su mitad). Las nueve cifras sobre el gráfico son sumas de tiempos en segundos: la "
    "de 10 suma los números 00 a 09, la de 20 los 00 a 19, y así hasta la de 90; siguen el "
    "orden de los números, no el del test, así que en un test descendente no son el tiempo "
    "transcurrido. Un número no alcanzado tiene tiempo 0 y se dibuja en la línea de abajo.";
// The most lines a file's path takes, unless its name alone needs more.
constexpr std::size_t kFileLines = 3;

// The record's edition by its fields, and the edition whose window the panel is drawn as when
// that is another.
std::string EditionLine(int fieldCount, const ReportEdition& drawnAs) {
    std::string text = EditionName(fieldCount);
    const bool named = fieldCount == kFullRecordFields || fieldCount == kBasicRecordFields;
    if (named) text += " (" + std::to_string(fieldCount) + " campos)";
    // The chart's edition is added when the field count is neither of the two known ones, or when
    // the edition drawn is not the one the fields give. Addresses are compared, so EditionFor has
    // to return the same object each time for the same edition.
    if (!named || &drawnAs != &EditionFor(EditionChoice::ByFields, fieldCount))
        text += std::string(", gráfico de la edición ") + drawnAs.title;
    return text;
}

std::string Seconds(const std::optional<Hundredths>& value) {
    return value ? HundredthsText(*value) + " s" : std::string("no consta");
}

}  // namespace

std::string PrintingDate() {
    const CalendarDate today = GetDate();
    return std::to_string(today.day) + "/" + std::to_string(today.month) + "/" +
           std::to_string(today.year);
}

// The date is taken once here, so all pages carry the same one even when the printing runs past
// midnight. dc and options are kept as references and must outlive this object.
ReportPages::ReportPages(PictureDC& dc, const ReportOptions& options, int total,
                         std::function<void(int, int)> progress)
    : dc_(dc),
      options_(options),
      progress_(std::move(progress)),
      printed_(PrintingDate()),
      total_(total) {}

void ReportPages::StartFile(const ReportHeading& heading, const std::vector<bool>& chosen) {
    heading_ = heading;
    chosen_ = chosen;
    // Stays -1 when nothing is chosen, and RecordEnd then stops the reading at the first record.
    // With {false, true, false, true, false} it becomes 3: position 2 still asks for more,
    // position 3 ends the reading.
    lastChosen_ = -1;
    for (std::size_t i = 0; i < chosen_.size(); ++i) {
        if (chosen_[i]) lastChosen_ = static_cast<int>(i);
    }
}

bool ReportPages::RecordEnd(const RecordReader& reader) {
    const int position = reader.Position();
    if (position < static_cast<int>(chosen_.size()) &&
        chosen_[static_cast<std::size_t>(position)]) {
        // pages_ runs on over all the files, so only the report's very first page is drawn without
        // NewPage.
        if (pages_ > 0) dc_.NewPage();
        DrawPage(reader);
        // Raised after drawing, as DrawPage prints pages_ + 1 as the number of the page at hand.
        ++pages_;
        if (progress_) progress_(pages_, total_);
    }
    return position < lastChosen_;
}

std::vector<std::string> ReportPages::Broken(const std::string& text, int width) {
    // Where a line may end: between characters, not inside a UTF-8 one.
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character. «año» has the bytes 61 C3 B1 6F,
        // so the ends are 0, 1, 3 and 4; 2 would cut the ñ.
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ends.push_back(i);
    }
    auto fits = [&](std::size_t from, std::size_t to) {
        return dc_.GetTextExtent(text.substr(from, to - from)).cx <= width;
    };
    std::vector<std::string> lines;
    std::size_t first = 0;  // in ends
    while (ends[first] < text.size()) {
        const std::size_t from = ends[first];
        // The longest piece that fits, by halves; at least one character.
        std::size_t low = first + 1, high = ends.size() - 1;
        // low begins at one character and that piece is never measured, so a width too small even
        // for it still moves the text on. middle is rounded up because low = middle would
        // otherwise repeat forever when high is low + 1.
        while (low < high) {
            const std::size_t middle = (low + high + 1) / 2;
            if (fits(from, ends[middle]))
                low = middle;
            else
                high = middle - 1;
        }
        std::size_t cut = ends[low], next = cut;
        if (cut < text.size()) {
            // At the last space or folder's separator, else where the line is full.
            const std::size_t space = text.rfind(' ', cut);
            // A space may lie at cut itself, since it is dropped from the line; a separator stays
            // at the end of its line and so must lie before cut. With room for three characters,
            // «a/b c» gives «a/b» and «c».
            const std::size_t separator = text.find_last_of("/\\", cut - 1);
            const bool atSpace = space != text.npos && space > from;
            const bool atSeparator = separator != text.npos && separator > from;
            if (atSeparator && (!atSpace || separator > space)) {
                cut = next = separator + 1;
            } else if (atSpace) {
                cut = space;
                next = space + 1;
            }
        }
        lines.push_back(text.substr(from, cut - from));
        while (ends[first] < next) ++first;
    }
    return lines;
}

int ReportPages::FileLines(int x, int y, int width, const std::string& path) {
    const std::string label = "Fichero: ";
    std::vector<std::string> lines = Broken(label + path, width);
    // A path too long for its lines keeps its start and the file's name whole, and loses the
    // middle of its folders.
    const std::size_t slash = path.find_last_of("/\\");
    if (lines.size() > kFileLines && slash != path.npos) {
        const std::string folders = path.substr(0, slash + 1), name = path.substr(slash + 1);
        // Shares kept bytes between the start and the end of the folders. For 20 ASCII bytes and
        // kept = 9, head is 4 and tail is 15, so bytes 0 to 3 and 15 to 19 stay. In other text
        // head moves back and tail forward to the start of a character, so that none is split and
        // no more than kept bytes stay.
        auto shortened = [&](std::size_t kept) {
            std::size_t head = kept / 2;
            while (head > 0 && (static_cast<unsigned char>(folders[head]) & 0xC0) == 0x80) --head;
            std::size_t tail = folders.size() - (kept - head);
            while (tail < folders.size() &&
                   (static_cast<unsigned char>(folders[tail]) & 0xC0) == 0x80)
                ++tail;
            return Broken(label + folders.substr(0, head) + "…" + folders.substr(tail) + name,
                          width);
        };
        // With no folder bytes kept, only the label, the ellipsis and the name remain. If even
        // these need more than kFileLines lines, their count becomes the limit, so low = 0 is a
        // valid answer in any case.
        const std::size_t most = std::max(kFileLines, shortened(0).size());
        std::size_t low = 0, high = folders.size();
        while (low < high) {
            const std::size_t middle = (low + high + 1) / 2;
            if (shortened(middle).size() <= most)
                low = middle;
            else
                high = middle - 1;
        }
        lines = shortened(low);
    }
    for (const std::string& line : lines) {
        dc_.TextOut(x, y, line);
        y += line_;
    }
    return y;
}

// Adds words to a line until the next one would make it too wide, then draws it. A single word
// wider than width is not broken and gets a line of its own; an empty text draws nothing and gives
// y back unchanged.
int ReportPages::Paragraph(int x, int y, int width, const std::string& text) {
    std::string line;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == text.npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && dc_.GetTextExtent(longer).cx > width) {
            dc_.TextOut(x, y, line);
            y += line_;
            line = word;
        } else {
            line = longer;
        }
        start = end + 1;
    }
    if (!line.empty()) {
        dc_.TextOut(x, y, line);
        y += line_;
    }
    return y;
}

// Goes over the events twice: first for the time span and the number of hits, which set the
// scales, then to draw. Events outside the test phase are skipped both times. The text font and
// line_ are put back at the end; the pen and the brush are not.
int ReportPages::DrawTimeline(const EventsBlock& events, int y, int width,
                              const DialogTemplate& font) {
    constexpr int kHeight = 70;
    std::int64_t end = 1;
    int hits = 0;
    bool lost = false;
    for (const TestEvent& e : events.Events) {
        if (e.Phase != EventPhase::Test) continue;
        lost = lost || e.Kind == EventKind::Lost;
        end = std::max(end, e.Micros);
        hits += e.Kind == EventKind::Press && e.Hit;
    }
    const int left = kMargin, right = kMargin + width, top = y, bottom = y + kHeight;
    // Multiplies in 64 bits before dividing, so that early rounding does not spoil the place. With
    // end = 120000000 and 600 pixels, an event at 30000000 falls at left + 150.
    auto xAt = [&](std::int64_t micros) {
        return left +
               static_cast<int>(std::clamp<std::int64_t>(micros, 0, end) * (right - left) / end);
    };
    // The last hit reaches the top: with 35 hits in 70 pixels each step is 2 pixels high. max
    // avoids a division by zero in a test without hits.
    auto yAt = [&](int found) { return bottom - found * kHeight / std::max(hits, 1); };
    const PanelObjects& objects = objects_;
    dc_.SelectPen(objects.Objects().framePen);
    dc_.SelectBrush(nullptr);
    dc_.Rectangle(left, top, right, bottom + 1);
    const TPen missPen(PS_SOLID, 1, RGB(200, 0, 0));
    int found = 0;
    std::int64_t at = 0;
    for (const TestEvent& e : events.Events) {
        if (e.Phase != EventPhase::Test) continue;
        if (e.Kind == EventKind::Lost) {
            // Nothing after this line is drawn but the end: the events were not kept.
            dc_.SelectPen(&missPen);
            dc_.MoveTo(xAt(e.Micros), bottom);
            dc_.LineTo(xAt(e.Micros), top);
        }
        if (e.Kind == EventKind::Reshuffle) {
            dc_.SelectPen(objects.Objects().framePen);
            dc_.MoveTo(xAt(e.Micros), bottom);
            dc_.LineTo(xAt(e.Micros), bottom - 6);
        }
        if (e.Kind != EventKind::Press) continue;
        if (e.Hit) {
            // Level from the previous hit up to this one, then the step. found and at change only
            // afterwards, so a miss that follows is marked at the new level.
            dc_.SelectPen(objects.Objects().curvePen);
            dc_.MoveTo(xAt(at), yAt(found));
            dc_.LineTo(xAt(e.Micros), yAt(found));
            dc_.LineTo(xAt(e.Micros), yAt(found + 1));
            ++found;
            at = e.Micros;
        } else {
            const int x = xAt(e.Micros), level = yAt(found);
            dc_.SelectPen(&missPen);
            dc_.MoveTo(x - 3, level - 3);
            dc_.LineTo(x + 4, level + 4);
            dc_.MoveTo(x - 3, level + 3);
            dc_.LineTo(x + 4, level - 4);
        }
    }
    dc_.SelectPen(objects.Objects().framePen);
    dc_.SetFont(font, kSmallHeight, false);
    dc_.SetTextAlign(TA_LEFT | TA_TOP);
    const std::string legend =
        "Sucesos del test: 0 a " + HundredthsText(ToHundredths(static_cast<double>(end) / 1e6)) +
        " s a lo ancho; aciertos en escalón (" + std::to_string(hits) +
        " hacia arriba, en el orden del test), errores en aspa, reordenaciones en marca al pie." +
        std::string(lost ? " Desde la raya roja vertical no se guardaron los sucesos." : "");
    // Paragraph moves down by line_, so it has to hold the small font's height while the legend is
    // drawn.
    const int textLine = line_;
    line_ = dc_.GetTextExtent("X").cy + 3;
    const int below = Paragraph(kMargin, bottom + 4, width, legend);
    line_ = textLine;
    dc_.SetFont(font, kTextHeight, false);
    return below;
}

// Gathers the record's data first, then draws downwards. The numbers reached and the options, with
// the direction from the events if there are any, settle the set and direction of the drawing; the
// run has to be started with these before the reader puts the record's values into it.
void ReportPages::DrawPage(const RecordReader& reader) {
    const int position = reader.Position();
    const int fieldCount = reader.FieldCount();
    const EventsBlock* events = events_.Of(heading_.fileName, position);
    const RecordSummary summary = SummaryOf(reader, options_, events);
    const RecordDrawing drawing =
        DrawingFor(options_, position, summary.reached,
                   summary.events ? summary.events->descending : std::nullopt);
    TTestRun run = StartRun(drawing.numbers, drawing.descending);
    reader.Values(run);

    const ReportEdition& edition = EditionFor(options_.edition, fieldCount);
    const PanelPlace place = PanelPlaceOf(edition);
    const TSize page = dc_.Size();
    const int width = page.cx - 2 * kMargin;
    const DialogTemplate& font = edition.mainTemplate;
    const PanelObjects& objects = objects_;

    dc_.SetViewportOrg(0, 0);
    dc_.SetFont(font, kTitleHeight, true);
    dc_.SetTextAlign(TA_LEFT | TA_TOP);
    dc_.TextOut(kMargin, kMargin, "VADOV: informe de resultados");

    // Who and what: the record in its file.
    dc_.SetFont(font, kTextHeight, false);
    dc_.SetTextAlign(TA_LEFT | TA_TOP);
    line_ = dc_.GetTextExtent("X").cy + 6;
    int y = kMargin + kTitleHeight + 18;
    y = FileLines(kMargin, y, width, heading_.fileName);
    dc_.TextOut(kMargin, y,
                "Registro " + std::to_string(position + 1) + " de " +
                    std::to_string(heading_.recordCount) + "    Clave: " + summary.key);
    y += line_;
    dc_.TextOut(kMargin, y, "Edición: " + EditionLine(fieldCount, edition));
    y += line_;
    dc_.TextOut(kMargin, y, "Fecha del informe: " + printed_);
    y += line_;
    if (!summary.foreign.empty()) {
        dc_.SetFont(font, kTextHeight, true);
        y = Paragraph(kMargin, y + 4, width,
                      "AVISO: no es un registro de VADOV: " + summary.foreign +
                          ". Sus tiempos se muestran como los lee «Cargar».");
        dc_.SetFont(font, kTextHeight, false);
    }
    y += 10;

    // What the times tell.
    const RecordFigures& f = summary.figures;
    dc_.TextOut(kMargin, y,
                "Números alcanzados: " + std::to_string(summary.reached.count) +
                    (summary.reached.count > 0 ? ", " + summary.reached.text : std::string()));
    y += line_;
    dc_.TextOut(kMargin, y, "Según los tiempos: " + TestSeriesText(summary.reached));
    y += line_;
    y = Paragraph(kMargin, y, width, "Gráfico dibujado con " + DrawingText(drawing) + ".");
    std::string totals = "Tiempo total guardado: " + Seconds(summary.total);
    if (fieldCount == kFullRecordFields) {
        dc_.TextOut(kMargin, y, totals + "    Tiempo corregido: " + Seconds(summary.Corrected()));
        y += line_;
        totals = "Corrección: " + Seconds(summary.correction) +
                 "    Tarea preliminar: " + Seconds(summary.practice);
    }
    dc_.TextOut(kMargin, y, totals);
    y += line_;
    // What the panel shows as its total, which the stored one may differ from by the rounding of
    // each time, or by more in a record that was edited.
    Hundredths sum = 0;
    // Rounded one by one before adding: three times of 1.004 s give 3.00 s, while their sum
    // rounded once would give 3.01 s.
    for (double time : summary.times) sum += ToHundredths(time);
    dc_.TextOut(
        kMargin, y,
        "Suma de los tiempos por número: " + Seconds(sum) + " (el «Tiempo total» del panel)");
    y += line_;
    dc_.TextOut(kMargin, y,
                "Tiempo por número de los aciertos:    Media: " + Seconds(f.mean) +
                    "    Mediana: " + Seconds(f.median) +
                    "    Desviación típica: " + Seconds(f.deviation));
    y += line_;
    std::string slowest = "Los cinco números más lentos: ";
    for (std::size_t i = 0; i < f.slowest.size(); ++i)
        slowest += (i > 0 ? ", " : "") + NumberText(f.slowest[i]) + " (" +
                   HundredthsText(ReachedTime(summary, f.slowest[i])) + " s)";
    if (f.slowest.empty()) slowest += "ninguno";
    y = Paragraph(kMargin, y, width, slowest);
    if (f.halfHits > 0 && !f.orderKnown) {
        dc_.TextOut(kMargin, y,
                    "Primera y segunda mitad: no consta el orden del test, del que dependen "
                    "(dese con --orden)");
    } else if (f.halfHits > 0) {
        dc_.TextOut(kMargin, y,
                    "Primera mitad (" + std::to_string(f.halfHits) +
                        (f.halfHits == 1 ? " acierto): " : " aciertos): ") + Seconds(f.firstHalf) +
                        "    Segunda mitad: " + Seconds(f.secondHalf) +
                        "    Razón 2.ª/1.ª: " + (f.ratio ? HundredthsText(*f.ratio) : "no consta"));
    } else {
        dc_.TextOut(kMargin, y, "Primera y segunda mitad: no constan (menos de dos aciertos)");
    }
    y += line_;
    if (summary.events) {
        const EventFigures& e = *summary.events;
        // Without an error count lostFrom is read with no test of its own, so it must hold a value
        // whenever errors is empty.
        const std::string errors =
            e.errors ? std::to_string(*e.errors) +
                           " (números pulsados por error: " + WrongNumbersText(e) + ")"
                     : "no consta (el programa no pudo guardar los sucesos del test desde los " +
                           HundredthsText(*e.lostFrom) + " s: más de 32.768)";
        y = Paragraph(kMargin, y, width,
                      "Errores: " + errors + "    Primera pulsación: " + Seconds(e.firstPress) +
                          "    Pausa más larga: " + Seconds(e.longestPause));
        // events is used without a test here, so summary.events may only be set when events is not
        // null.
        y = DrawTimeline(*events, y + 4, width, font) + 4;
    } else {
        dc_.TextOut(kMargin, y,
                    "Errores, primera pulsación y pausas: no constan (sin sucesos del test)");
        y += line_;
    }
    y += 16;

    // The panel, centred, where the window has its lower half.
    const int left = std::max(0, (page.cx - place.client.right) / 2);
    // Shifts the origin so that the panel's top in the window falls at y. With y = 700 and
    // panelTop = 300 the origin is 400, and PaintPanel can go on using window coordinates.
    dc_.SetViewportOrg(left, y - place.panelTop);
    dc_.SetFont(font);
    PaintPanel(dc_, edition, run, objects.Objects());
    y += place.Height() + 8;

    // What the panel's figures are, which the window leaves to the examiner's knowing.
    dc_.SetViewportOrg(0, 0);
    dc_.SetFont(font, kSmallHeight, false);
    dc_.SetTextAlign(TA_LEFT | TA_TOP);
    const int textLine = line_;
    line_ = dc_.GetTextExtent("X").cy + 3;
    y = Paragraph(kMargin, y, width, kPanelLegend);
    line_ = textLine;
    y += 16;

    // For the examiner to fill in by hand.
    dc_.SetViewportOrg(0, 0);
    dc_.SetFont(font, kTextHeight, false);
    dc_.SetTextAlign(TA_LEFT | TA_TOP);
    dc_.SelectPen(objects.Objects().framePen);
    auto blank = [this](int x, int yText, int right) {
        dc_.MoveTo(x, yText + line_ - 4);
        dc_.LineTo(right, yText + line_ - 4);
    };
    const int right = page.cx - kMargin;
    // The label «Observaciones: » sets where the rules beside all three labels at the margin
    // begin, so that they line up.
    const int labelEnd = kMargin + dc_.GetTextExtent("Observaciones: ").cx;
    dc_.TextOut(kMargin, y, "Examinador: ");
    blank(labelEnd, y, right);
    y += line_ + 12;
    dc_.TextOut(kMargin, y, "Observaciones: ");
    for (int i = 0; i < 4; ++i) {
        blank(i == 0 ? labelEnd : kMargin, y, right);
        y += line_ + 12;
    }
    dc_.TextOut(kMargin, y, "Firma: ");
    blank(labelEnd, y, kMargin + width / 2);
    dc_.TextOut(kMargin + width / 2 + 20, y, "Fecha: ");
    blank(kMargin + width / 2 + 20 + dc_.GetTextExtent("Fecha: ").cx, y, right);

    dc_.SetFont(font, kSmallHeight, false);
    // The footer is centred on the x it is given. DrawPage sets the alignment back to the left at
    // its start, so this does not carry over to the next page.
    dc_.SetTextAlign(TA_CENTER | TA_TOP);
    dc_.TextOut(page.cx / 2, page.cy - kMargin,
                std::string("vadov-informe ") + kVadovVersion + "    Página " +
                    std::to_string(pages_ + 1) + " de " + std::to_string(total_));
}
