#include "report/record_csv.h"

#include <algorithm>
#include <bit>
#include <charconv>

#include "report/plain_number.h"
#include "report/record_figures.h"

namespace {

// The longest text of a value read from a number with an exponent ("-1.2345678901234567e-308").
constexpr std::size_t kLongestValue = 32;
// The most that a row's number cells take: each takes at most its field's length or the text
// of a value read from an exponent, after its separator; then CR LF, and 16 bytes more, as a
// short number's cell is written 16 bytes at a time.
constexpr std::size_t kNumberCellsRoom =
    (kPracticeField - kTotalField + 1) * (1 + std::max(kFieldLength, kLongestValue)) + 2 + 16;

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

#if defined(__SSE2__)
// WritePlainNumber for a field of at most 16 characters without a "-", whose 16 bytes from its
// start can all be read: the field is looked at and written at once, with no branch per field
// length. Writes 16 bytes at out (those after the cell are left for the next one) and gives the
// cell's end; nullptr when the field is not a plain number. reached tells whether it holds a
// digit 1 to 9 (reads as a number above 0), seen in the same bytes.
[[gnu::always_inline]] inline char* WriteShortPlainNumber(const char* field, std::size_t length,
                                                          char decimal, char* out, bool& reached) {
    const ShortField f = ClassifyShortField(field, length);
    if (!f.plain) return nullptr;
    const __m128i written = _mm_or_si128(_mm_andnot_si128(f.separator, f.bytes),
                                         _mm_and_si128(f.separator, _mm_set1_epi8(decimal)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), written);
    const __m128i nonZero = _mm_and_si128(_mm_cmpgt_epi8(f.bytes, _mm_set1_epi8('0')),
                                          _mm_cmplt_epi8(f.bytes, _mm_set1_epi8('9' + 1)));
    reached = (static_cast<unsigned>(_mm_movemask_epi8(nonZero)) & ((1u << length) - 1)) != 0;
    return out + length;
}
#endif

// The cell of a field that lies in line (the record's whole line, or empty) when it is a short
// plain number; nullptr otherwise. reached as for WriteShortPlainNumber.
[[gnu::always_inline]] inline char* WriteCellInLine(std::string_view field, std::string_view line,
                                                    char decimal, char* out, bool& reached) {
#if defined(__SSE2__)
    // 16 bytes of the line from the field's start can be read.
    if (!line.empty() && !field.empty() && field.size() <= 16 &&
        field.data() + 16 <= line.data() + line.size() && field.front() != '-')
        return WriteShortPlainNumber(field.data(), field.size(), decimal, out, reached);
#else
    (void)field, (void)line, (void)decimal, (void)out, (void)reached;
#endif
    return nullptr;
}

// Whether a time's cell, as written from begin to end, is of a number above 0: one reached. A
// number not reached (0, or a field that reads as 0) is left an empty cell, so that a
// statistics program does not take it for a time of 0 s.
bool ShowsReached(const char* begin, const char* end) {
    if (begin == end || *begin == '-') return false;
    for (const char* c = begin; c != end; ++c) {
        if (*c >= '1' && *c <= '9') return true;
    }
    return false;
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

RecordCsv::RecordCsv(CsvStyle style, ReportOutput& out)
    : style_(style),
      decimal_(style == CsvStyle::Spanish ? ',' : '.'),
      separator_(style == CsvStyle::Spanish ? ';' : ','),
      out_(out),
      cells_(kNumberCellsRoom, '\0') {}

void RecordCsv::WriteHeader() {
    if (style_ == CsvStyle::Spanish) out_.Write("\xEF\xBB\xBF");
    std::string header = "registro,clave,campos,tiempo_total,correccion,tarea_preliminar";
    for (int n = 0; n < 100; ++n) {
        header += ",t";
        header += static_cast<char>('0' + n / 10);
        header += static_cast<char>('0' + n % 10);
    }
    header += ",fichero,aviso,errores,numeros_erroneos,primera_pulsacion,pausa_maxima";
    std::replace(header.begin(), header.end(), ',', separator_);
    out_.Write(header + "\r\n");
}

// A text cell: in quotes, with its quotes doubled, when it holds the separator, a quote or a
// line end; for a spreadsheet, after an apostrophe when it begins as a formula does.
void RecordCsv::Cell(std::string_view text, std::string& row) const {
    std::string cell;
    if (style_ == CsvStyle::Spanish && !text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        cell = "'";
    cell += text;
    const bool plain = std::none_of(cell.begin(), cell.end(), [this](char c) {
        return c == separator_ || c == '"' || c == '\r' || c == '\n';
    });
    if (plain) {
        row += cell;
        return;
    }
    row += '"';
    for (char c : cell) {
        if (c == '"') row += '"';
        row += c;
    }
    row += '"';
}

char* RecordCsv::Number(const RecordReader& reader, int index, std::string_view line, char* out) {
    *out++ = separator_;
    if (index >= reader.FieldCount()) return out;  // a field the record lacks: an empty cell
    const std::string_view field = reader.FieldText(index);
    bool reached = false;
    if (char* end = WriteCellInLine(field, line, decimal_, out, reached)) return end;
    if (char* end = WritePlainNumber(field, decimal_, out)) return end;
    NumberCell(field, style_, cell_);
    return std::copy(cell_.begin(), cell_.end(), out);
}

bool RecordCsv::Record(const std::string& file, const RecordReader& reader,
                       const std::string& foreign) {
    const auto position = static_cast<std::size_t>(reader.Position());
    row_.clear();
    row_ += std::to_string(position + 1);
    row_ += separator_;
    Cell(RecordListText(reader.FieldText(0)), row_);
    row_ += separator_;
    row_ += std::to_string(reader.FieldCount());
    // The numbers' cells are written in place, in a buffer made once for the longest row.
    const std::string_view line = reader.LineText();
    char* out = cells_.data();
    out = Number(reader, kTotalField, line, out);
    out = Number(reader, kCorrectionField, line, out);
    out = Number(reader, kPracticeField, line, out);
    // The times, the bulk of the file: a short plain number is written here straight away.
    const bool allTimes = reader.FieldCount() >= kCorrectionField;
    for (int index = kFirstTimeField; index < kCorrectionField; ++index) {
        char* const cell = out + 1;
        if (allTimes) {
            bool reached = false;
            if (char* end =
                    WriteCellInLine(reader.FieldText(index), line, decimal_, cell, reached)) {
                *out = separator_;
                out = reached ? end : cell;
                continue;
            }
        }
        out = Number(reader, index, line, out);
        if (!ShowsReached(cell, out)) out = cell;
    }
    tail_.clear();
    tail_ += separator_;
    Cell(file, tail_);
    tail_ += separator_;
    Cell(foreign, tail_);
    if (const EventsBlock* block = events_.Of(file, reader.Position())) {
        const EventFigures figures = EventFiguresOf(*block);
        auto time = [this](const std::optional<Hundredths>& value) {
            std::string text = HundredthsText(value);
            std::replace(text.begin(), text.end(), ',', decimal_);
            tail_ += separator_ + text;
        };
        // Where events were lost the count is not known: an empty cell, as for a record
        // without events, which a statistics program reads as missing.
        tail_ += separator_;
        if (figures.errors) tail_ += std::to_string(*figures.errors);
        tail_ += separator_;
        tail_ += NumbersText(figures.wrongNumbers);
        time(figures.firstPress);
        time(figures.longestPause);
    } else {
        tail_.append(4, separator_);
    }
    tail_ += "\r\n";
    out_.Write(row_);
    out_.Write(std::string_view(cells_.data(), static_cast<std::size_t>(out - cells_.data())));
    out_.Write(tail_);
    return !out_.Failed();
}
