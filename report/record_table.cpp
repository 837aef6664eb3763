#include "report/record_table.h"

#include "app/chart_text_format.h"
#include "engine/test_run.h"
#include "report/record_edition.h"

namespace {

struct Column {
    const char* title;
    std::size_t width;
    bool right;
};

constexpr Column kColumns[] = {
    {"Registro", 8, true},          {"Clave", 19, false},           {"Edición", 16, false},
    {"Tiempo total", 12, true},     {"Tiempo corregido", 16, true}, {"Corrección", 10, true},
    {"Tarea preliminar", 16, true},
};
constexpr std::size_t kColumnCount = std::size(kColumns);

// Characters of a UTF-8 text, for the columns' widths.
std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string Line(const std::string (&cells)[kColumnCount]) {
    std::string line;
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        const std::size_t length = Characters(cells[i]);
        const std::string pad(length < kColumns[i].width ? kColumns[i].width - length : 0, ' ');
        if (i > 0) line += "  ";
        line += kColumns[i].right ? pad + cells[i] : cells[i] + pad;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + "\n";
}

}  // namespace

TRecordTable::TRecordTable(TReportOutput& out) : out_(out) {}

void TRecordTable::WriteHeader() {
    std::string cells[kColumnCount];
    for (std::size_t i = 0; i < kColumnCount; ++i) cells[i] = kColumns[i].title;
    out_.Write(Line(cells));
}

bool TRecordTable::RecordEnd(const TRecordReader& reader) {
    TTestRun run;
    reader.Values(run);
    double total = 0;
    for (double time : run.HitTimes) total += time;

    const auto position = static_cast<std::size_t>(reader.Position());
    const int fields = reader.FieldCount();
    std::string cells[kColumnCount] = {std::to_string(position + 1),
                                       RecordListText(reader.FieldText(0)), EditionName(fields),
                                       FormatMinSec(total)};
    if (fields != kBasicRecordFields) {
        cells[4] = FormatMinSec(total - run.Correction, true);
        cells[5] = FormatMinSec(run.Correction);
        cells[6] = FormatMinSec(run.PracticeTime);
    }
    out_.Write(Line(cells));
    return !out_.Failed();
}
