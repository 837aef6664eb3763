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

// The cell of a number in the form that the program writes, an optional "-", digits and at
// most one decimal comma or point (which reads as the text itself with a point); false for
// any other text, which goes the whole way of the reading rule.
bool PlainNumberCell(std::string_view field, char decimal, std::string& cell) {
    std::size_t i = field.empty() || field[0] != '-' ? 0 : 1;
    std::size_t digits = 0;
    bool separator = false;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if ((c == ',' || c == '.') && !separator) {
            separator = true;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    cell.assign(field);
    for (char& c : cell) {
        if (c == ',' || c == '.') c = decimal;
    }
    return true;
}

}  // namespace

void NumberCell(std::string_view field, CsvStyle style, std::string& cell) {
    if (PlainNumberCell(field, style == CsvStyle::Spanish ? ',' : '.', cell)) return;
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
    if (style == CsvStyle::Spanish) {
        for (char& c : cell) {
            if (c == '.') c = ',';
        }
    }
}

TRecordCsv::TRecordCsv(const std::vector<std::string>& keys, CsvStyle style, TReportOutput& out)
    : keys_(keys), style_(style), separator_(style == CsvStyle::Spanish ? ';' : ','), out_(out) {}

void TRecordCsv::WriteHeader() {
    if (style_ == CsvStyle::Spanish) out_.Write("\xEF\xBB\xBF");
    std::string header = "registro,clave,campos,tiempo_total,correccion,tarea_preliminar";
    for (int n = 0; n < 100; ++n) {
        header += ",t";
        header += static_cast<char>('0' + n / 10);
        header += static_cast<char>('0' + n % 10);
    }
    if (separator_ != ',') {
        for (char& c : header) {
            if (c == ',') c = separator_;
        }
    }
    out_.Write(header + "\r\n");
}

void TRecordCsv::Field(int index, std::string_view text) {
    if (index >= kTotalField && index < kFields) NumberCell(text, style_, numbers_[index]);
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

bool TRecordCsv::RecordEnd(const TRecordReader& reader) {
    const auto position = static_cast<std::size_t>(reader.Position());
    const int fields = reader.FieldCount();
    auto number = [&](int index) {
        row_ += separator_;
        if (index < fields) row_ += numbers_[static_cast<std::size_t>(index)];
    };
    row_.clear();
    row_ += std::to_string(position + 1);
    row_ += separator_;
    Cell(position < keys_.size() ? keys_[position] : std::string());
    row_ += separator_;
    row_ += std::to_string(fields);
    number(kTotalField);
    number(kCorrectionField);
    number(kPracticeField);
    for (int index = kFirstTimeField; index < kCorrectionField; ++index) number(index);
    row_ += "\r\n";
    out_.Write(row_);
    return true;
}
