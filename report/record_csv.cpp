#include "report/record_csv.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int kTotalField = 1;
constexpr int kFirstTimeField = 2;
constexpr int kCorrectionField = 102;
constexpr int kPracticeField = 103;

bool HasExponent(const std::string& text) {
    for (char c : text) {
        if (c == 'e' || c == 'E') return true;
    }
    return false;
}

// Appends the cell of a number in the form that the program writes, an optional "-", digits
// and at most one decimal comma or point (which reads as the text itself with a point); false,
// with nothing appended, for any other text, which goes the whole way of the reading rule.
bool AppendPlainNumber(std::string_view field, char decimal, std::string& row) {
    // First the form of the program's own records, "d,dd" with as many digits before the
    // comma as needed, looked at without a branch per character.
    const std::size_t n = field.size();
    if (n >= 4 && (field[n - 3] == ',' || field[n - 3] == '.')) {
        bool digits = field[0] == '-' ? n >= 5 : static_cast<unsigned char>(field[0] - '0') < 10;
        for (std::size_t i = 1; i < n - 3; ++i)
            digits &= static_cast<unsigned char>(field[i] - '0') < 10;
        digits &= static_cast<unsigned char>(field[n - 2] - '0') < 10;
        digits &= static_cast<unsigned char>(field[n - 1] - '0') < 10;
        if (digits) {
            const std::size_t start = row.size();
            row.append(field);
            row[start + n - 3] = decimal;
            return true;
        }
    }
    std::size_t i = field.empty() || field[0] != '-' ? 0 : 1;
    std::size_t digits = 0;
    std::size_t separator = field.npos;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if ((c == ',' || c == '.') && separator == field.npos) {
            separator = i;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    const std::size_t start = row.size();
    row.append(field);
    if (separator != field.npos) row[start + separator] = decimal;
    return true;
}

}  // namespace

void NumberCell(std::string_view field, CsvStyle style, std::string& cell) {
    cell.clear();
    if (AppendPlainNumber(field, style == CsvStyle::Spanish ? ',' : '.', cell)) return;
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

void AppendNumberCell(std::string_view field, CsvStyle style, std::string& row,
                      std::string& scratch) {
    if (AppendPlainNumber(field, style == CsvStyle::Spanish ? ',' : '.', row)) return;
    NumberCell(field, style, scratch);
    row += scratch;
}

TRecordCsv::TRecordCsv(CsvStyle style, TReportOutput& out)
    : style_(style), separator_(style == CsvStyle::Spanish ? ';' : ','), out_(out) {}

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

void TRecordCsv::Number(const TRecordReader& reader, int index) {
    row_ += separator_;
    if (index < reader.FieldCount()) AppendNumberCell(reader.FieldText(index), style_, row_, cell_);
}

bool TRecordCsv::RecordEnd(const TRecordReader& reader) {
    const auto position = static_cast<std::size_t>(reader.Position());
    row_.clear();
    row_ += std::to_string(position + 1);
    row_ += separator_;
    Cell(RecordListText(reader.FieldText(0)));
    row_ += separator_;
    row_ += std::to_string(reader.FieldCount());
    Number(reader, kTotalField);
    Number(reader, kCorrectionField);
    Number(reader, kPracticeField);
    for (int index = kFirstTimeField; index < kCorrectionField; ++index) Number(reader, index);
    row_ += "\r\n";
    out_.Write(row_);
    return !out_.Failed();
}
