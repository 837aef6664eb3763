#include "report/record_csv.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int kTotalField = 1;
constexpr int kFirstTimeField = 2;
constexpr int kCorrectionField = 102;
constexpr int kPracticeField = 103;
// The longest text of a value read from a number with an exponent ("-1.2345678901234567e-308").
constexpr std::size_t kLongestValue = 32;

bool HasExponent(const std::string& text) {
    for (char c : text) {
        if (c == 'e' || c == 'E') return true;
    }
    return false;
}

// Writes at out the cell of a number in the form that the program writes, an optional "-",
// digits and at most one decimal comma or point (which reads as the text itself with a
// point), and gives the end; nullptr for any other text, which goes the whole way of the
// reading rule. Millions of cells pass here, so there is no branch per character.
char* WritePlainNumber(std::string_view field, char decimal, char* out) {
    std::size_t i = 0;
    if (!field.empty() && field[0] == '-') *out++ = field[i++];
    unsigned digits = 0, separators = 0, others = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        const bool digit = static_cast<unsigned char>(c - '0') < 10;
        const bool separator = (c == ',') | (c == '.');
        digits += digit;
        separators += separator;
        others += !(digit | separator);
        *out++ = separator ? decimal : c;
    }
    return digits > 0 && separators <= 1 && others == 0 ? out : nullptr;
}

}  // namespace

void NumberCell(std::string_view field, CsvStyle style, std::string& cell) {
    cell.resize(field.size() + 1);
    if (char* end = WritePlainNumber(field, style == CsvStyle::Spanish ? ',' : '.', cell.data())) {
        cell.resize(static_cast<std::size_t>(end - cell.data()));
        return;
    }
    if (!NumberFieldText(field, cell)) {
        cell = "0";
        return;
    }
    if (HasExponent(cell)) {
        char buffer[64];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, ReadNumberField(field) + 0.0);
        cell.assign(buffer, result.ptr);
    }
    if (style == CsvStyle::Spanish) std::replace(cell.begin(), cell.end(), '.', ',');
}

TRecordCsv::TRecordCsv(CsvStyle style, TReportOutput& out)
    : style_(style),
      decimal_(style == CsvStyle::Spanish ? ',' : '.'),
      separator_(style == CsvStyle::Spanish ? ';' : ','),
      out_(out) {}

void TRecordCsv::WriteHeader() {
    if (style_ == CsvStyle::Spanish) out_.Write("\xEF\xBB\xBF");
    std::string header = "registro,clave,campos,tiempo_total,correccion,tarea_preliminar";
    for (int n = 0; n < 100; ++n) {
        header += ",t";
        header += static_cast<char>('0' + n / 10);
        header += static_cast<char>('0' + n % 10);
    }
    std::replace(header.begin(), header.end(), ',', separator_);
    out_.Write(header + "\r\n");
}

// A text cell: in quotes, with its quotes doubled, when it holds a separator, a quote or a
// line end.
void TRecordCsv::Cell(std::string_view text) {
    const bool plain = std::none_of(text.begin(), text.end(), [this](char c) {
        return c == separator_ || c == '"' || c == '\r' || c == '\n';
    });
    if (plain) {
        row_ += text;
        return;
    }
    row_ += '"';
    for (char c : text) {
        if (c == '"') row_ += '"';
        row_ += c;
    }
    row_ += '"';
}

void TRecordCsv::Number(const TRecordReader& reader, int index, char*& out) {
    *out++ = separator_;
    if (index >= reader.FieldCount()) return;  // a field the record lacks: an empty cell
    const std::string_view field = reader.FieldText(index);
    if (char* end = WritePlainNumber(field, decimal_, out)) {
        out = end;
        return;
    }
    NumberCell(field, style_, cell_);
    out = std::copy(cell_.begin(), cell_.end(), out);
}

bool TRecordCsv::RecordEnd(const TRecordReader& reader) {
    const auto position = static_cast<std::size_t>(reader.Position());
    row_.clear();
    row_ += std::to_string(position + 1);
    row_ += separator_;
    Cell(RecordListText(reader.FieldText(0)));
    row_ += separator_;
    row_ += std::to_string(reader.FieldCount());
    // The numbers' cells are written in place: each takes at most its field's length, or the
    // few characters of a value read from an exponent.
    std::size_t room = 0;
    for (int index = kTotalField; index <= kPracticeField; ++index)
        room += 1 + std::max<std::size_t>(reader.FieldText(index).size(), kLongestValue);
    const std::size_t start = row_.size();
    row_.resize(start + room + 2);
    char* out = row_.data() + start;
    Number(reader, kTotalField, out);
    Number(reader, kCorrectionField, out);
    Number(reader, kPracticeField, out);
    for (int index = kFirstTimeField; index < kCorrectionField; ++index) Number(reader, index, out);
    *out++ = '\r';
    *out++ = '\n';
    row_.resize(static_cast<std::size_t>(out - row_.data()));
    out_.Write(row_);
    return !out_.Failed();
}
