#include "report/report_pages.h"

#include <algorithm>

#include "engine/test_run.h"
#include "report/chart_picture.h"
#include "report/record_edition.h"
#include "resources/version.h"

namespace {

constexpr int kMargin = 60;
constexpr int kTitleHeight = 20;
constexpr int kTextHeight = 13;
constexpr int kSmallHeight = 10;

const char* NumbersName(NumberSet numbers) {
    switch (numbers) {
        case NumberSet::Even:
            return "sólo los pares";
        case NumberSet::Odd:
            return "sólo los impares";
        case NumberSet::All:
            break;
    }
    return "todos";
}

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

}  // namespace

TReportPages::TReportPages(TPictureDC& dc, const ReportHeading& heading,
                           const std::vector<std::string>& keys, const std::vector<bool>& chosen,
                           std::function<void(int, int)> progress)
    : dc_(dc), heading_(heading), keys_(keys), chosen_(chosen), progress_(std::move(progress)) {
    total_ = static_cast<int>(std::count(chosen_.begin(), chosen_.end(), true));
    for (std::size_t i = 0; i < chosen_.size(); ++i) {
        if (chosen_[i]) lastChosen_ = static_cast<int>(i);
    }
}

bool TReportPages::RecordEnd(const TRecordReader& reader) {
    const int position = reader.Position();
    if (position < static_cast<int>(chosen_.size()) &&
        chosen_[static_cast<std::size_t>(position)]) {
        TTestRun run = StartRun(heading_.numbers, heading_.descending);
        reader.Values(run);
        if (pages_ > 0) dc_.NewPage();
        DrawPage(position, reader.FieldCount(), run);
        ++pages_;
        if (progress_) progress_(pages_, total_);
    }
    return position < lastChosen_;
}

void TReportPages::DrawPage(int position, int fieldCount, const TTestRun& run) {
    const ReportEdition& edition = EditionFor(heading_.edition, fieldCount);
    const PanelPlace place = PanelPlaceOf(edition);
    const TSize page = dc_.Size();
    const auto index = static_cast<std::size_t>(position);

    const DialogTemplate& font = edition.mainTemplate;
    dc_.SetViewportOrg(0, 0);
    dc_.SetFont(font, kTitleHeight, true);
    dc_.SetTextAlign(TA_LEFT | TA_TOP);
    dc_.TextOut(kMargin, kMargin, "VADOV: informe de resultados");

    dc_.SetFont(font, kTextHeight, false);
    dc_.SetTextAlign(TA_LEFT | TA_TOP);
    const int line = dc_.GetTextExtent("X").cy + 6;
    int y = kMargin + kTitleHeight + 18;
    dc_.TextOut(kMargin, y, "Fichero: " + heading_.fileName);
    y += line;
    dc_.TextOut(kMargin, y,
                "Registro " + std::to_string(position + 1) + " de " +
                    std::to_string(heading_.recordCount) +
                    "    Clave: " + (index < keys_.size() ? keys_[index] : std::string()));
    y += line;
    dc_.TextOut(kMargin, y, "Edición: " + EditionLine(fieldCount, edition));
    y += line;
    dc_.TextOut(kMargin, y,
                std::string("Números: ") + NumbersName(heading_.numbers) +
                    "    Orden: " + (heading_.descending ? "descendente" : "ascendente"));
    y += line + 16;

    // The panel, centred, where the window has its lower half.
    const int left = std::max(0, (page.cx - place.client.right) / 2);
    dc_.SetViewportOrg(left, y - place.panelTop);
    dc_.SetFont(font);
    PaintPanel(dc_, edition, run, objects_.Objects());

    dc_.SetViewportOrg(0, 0);
    dc_.SetFont(font, kSmallHeight, false);
    dc_.SetTextAlign(TA_CENTER | TA_TOP);
    dc_.TextOut(page.cx / 2, page.cy - kMargin,
                std::string("vadov-informe ") + kVadovVersion + "    página " +
                    std::to_string(pages_ + 1) + " de " + std::to_string(total_));
}
