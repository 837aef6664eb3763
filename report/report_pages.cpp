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

// The record's edition by its fields, and the edition whose window the panel is drawn as when
// that is another.
std::string EditionLine(int fieldCount, const ReportEdition& drawnAs) {
    std::string text = EditionName(fieldCount);
    const bool named = fieldCount == kFullRecordFields || fieldCount == kBasicRecordFields;
    if (named) text += " (" + std::to_string(fieldCount) + " campos)";
    if (!named || &drawnAs != &EditionFor(EditionChoice::ByFields, fieldCount))
        text += std::string(", gráfico de la edición ") + drawnAs.title;
    return text;
}

std::string Seconds(const std::optional<double>& value) {
    return value ? FormatTime(*value) + " s" : std::string("no consta");
}

}  // namespace

std::string PrintingDate() {
    const CalendarDate today = GetDate();
    return std::to_string(today.day) + "/" + std::to_string(today.month) + "/" +
           std::to_string(today.year);
}

TReportPages::TReportPages(PictureDC& dc, const ReportOptions& options, int total,
                           std::function<void(int, int)> progress)
    : dc_(dc),
      options_(options),
      progress_(std::move(progress)),
      printed_(PrintingDate()),
      total_(total) {}

void TReportPages::StartFile(const ReportHeading& heading, const std::vector<bool>& chosen) {
    heading_ = heading;
    chosen_ = chosen;
    lastChosen_ = -1;
    for (std::size_t i = 0; i < chosen_.size(); ++i) {
        if (chosen_[i]) lastChosen_ = static_cast<int>(i);
    }
}

bool TReportPages::RecordEnd(const RecordReader& reader) {
    const int position = reader.Position();
    if (position < static_cast<int>(chosen_.size()) &&
        chosen_[static_cast<std::size_t>(position)]) {
        if (pages_ > 0) dc_.NewPage();
        DrawPage(reader);
        ++pages_;
        if (progress_) progress_(pages_, total_);
    }
    return position < lastChosen_;
}

int TReportPages::Paragraph(int x, int y, int width, const std::string& text) {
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

void TReportPages::DrawPage(const RecordReader& reader) {
    const int position = reader.Position();
    const int fieldCount = reader.FieldCount();
    RecordSummary summary = SummaryOf(reader, false);
    const RecordDrawing drawing = DrawingFor(options_, position, summary.reached);
    summary.figures = FiguresOf(summary.times, drawing.descending);
    TTestRun run = StartRun(drawing.numbers, drawing.descending);
    reader.Values(run);

    const ReportEdition& edition = EditionFor(options_.edition, fieldCount);
    const PanelPlace place = PanelPlaceOf(edition);
    const TSize page = dc_.Size();
    const int width = page.cx - 2 * kMargin;
    const DialogTemplate& font = edition.mainTemplate;
    const TPanelObjects& objects = objects_;

    dc_.SetViewportOrg(0, 0);
    dc_.SetFont(font, kTitleHeight, true);
    dc_.SetTextAlign(TA_LEFT | TA_TOP);
    dc_.TextOut(kMargin, kMargin, "VADOV: informe de resultados");

    // Who and what: the record in its file.
    dc_.SetFont(font, kTextHeight, false);
    dc_.SetTextAlign(TA_LEFT | TA_TOP);
    line_ = dc_.GetTextExtent("X").cy + 6;
    int y = kMargin + kTitleHeight + 18;
    y = Paragraph(kMargin, y, width, "Fichero: " + heading_.fileName);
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
    double sum = 0;
    for (double time : summary.times) sum += time;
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
                   FormatTime(summary.times[static_cast<std::size_t>(f.slowest[i])]) + " s)";
    if (f.slowest.empty()) slowest += "ninguno";
    y = Paragraph(kMargin, y, width, slowest);
    if (f.halfHits > 0) {
        dc_.TextOut(kMargin, y,
                    "Primera mitad (" + std::to_string(f.halfHits) + " aciertos): " +
                        Seconds(f.firstHalf) + "    Segunda mitad: " + Seconds(f.secondHalf) +
                        "    Razón 2.ª/1.ª: " + (f.ratio ? FormatTime(*f.ratio) : "no consta"));
    } else {
        dc_.TextOut(kMargin, y, "Primera y segunda mitad: no constan (menos de dos aciertos)");
    }
    y += line_ + 16;

    // The panel, centred, where the window has its lower half.
    const int left = std::max(0, (page.cx - place.client.right) / 2);
    dc_.SetViewportOrg(left, y - place.panelTop);
    dc_.SetFont(font);
    PaintPanel(dc_, edition, run, objects.Objects());
    y += place.Height() + 30;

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
    dc_.SetTextAlign(TA_CENTER | TA_TOP);
    dc_.TextOut(page.cx / 2, page.cy - kMargin,
                std::string("vadov-informe ") + kVadovVersion + "    Página " +
                    std::to_string(pages_ + 1) + " de " + std::to_string(total_));
}
