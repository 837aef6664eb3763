#include "report/record_summary.h"

#include <algorithm>

#include "report/plain_number.h"
#include "report/record_edition.h"
#include "storage/windows1252.h"

namespace {

// How a message names field index.
std::string FieldName(int index) {
    if (index == kTotalField) return "el tiempo total";
    if (index == kCorrectionField) return "la corrección";
    if (index == kPracticeField) return "la tarea preliminar";
    const int n = index - kFirstTimeField;
    return std::string("el tiempo del número ") + static_cast<char>('0' + n / 10) +
           static_cast<char>('0' + n % 10);
}

// Whether text holds a character in UTF-8's form of two to four bytes, which Windows-1252
// text of names and dates hardly ever does.
bool HoldsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t more = c >= 0xC2 && c <= 0xDF   ? 1
                                 : c >= 0xE0 && c <= 0xEF ? 2
                                 : c >= 0xF0 && c <= 0xF4 ? 3
                                                          : 0;
        if (more == 0 || i + more >= text.size()) continue;
        bool follows = true;
        for (std::size_t j = 1; follows && j <= more; ++j)
            follows = (static_cast<unsigned char>(text[i + j]) & 0xC0) == 0x80;
        if (follows) return true;
    }
    return false;
}

// A number as the program writes it: an optional "-", digits and one decimal comma (or point).
bool IsPlainNumber(std::string_view field) {
    std::size_t i = !field.empty() && field[0] == '-' ? 1 : 0;
    unsigned digits = 0, commas = 0, others = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        const bool digit = static_cast<unsigned char>(c - '0') < 10;
        digits += digit;
        const bool separator = (c == ',') | (c == '.');
        commas += separator;
        others += !(digit | separator);
    }
    return digits > 0 && commas <= 1 && others == 0;
}

// IsPlainNumber at once for a short field of line (the record's whole line, or empty) that
// does not begin with "-"; false when that cannot be told so.
[[gnu::always_inline]] inline bool IsPlainNumberIn(std::string_view field, std::string_view line) {
#if defined(__SSE2__)
    if (!line.empty() && field.size() <= 16 && field.data() + 16 <= line.data() + line.size())
        return ClassifyShortField(field.data(), field.size()).plain;
#else
    (void)field, (void)line;
#endif
    return false;
}

std::optional<Hundredths> NumberAt(const RecordReader& reader, int index) {
    if (index >= reader.FieldCount()) return std::nullopt;
    return ToHundredths(ReadNumberField(reader.FieldText(index)));
}

}  // namespace

std::string ForeignReason(const RecordReader& reader) {
    const int fields = reader.FieldCount();
    std::string reason;
    auto add = [&reason](const std::string& text) {
        reason += (reason.empty() ? "" : "; ") + text;
    };
    if (fields == 1)
        add("no tiene ningún TAB");
    else if (fields != kFullRecordFields && fields != kBasicRecordFields)
        add("tiene " + std::to_string(fields) + " campos (los de VADOV tienen 102 o 104)");
    // The whole line at once when it lies in one piece, otherwise field by field.
    const std::string_view line = reader.LineText();
    bool lineFeed = !line.empty() && line.find('\n') != line.npos;
    const bool utf8 = HoldsUtf8(reader.FieldText(0));
    int notNumbers = 0, firstNotNumber = 0;
    std::string text;
    // The number fields follow one another in the line: all of them at once when the line is
    // whole and each is a plain number, as in the program's own records.
    const int lastNumber = std::min(fields, kPracticeField + 1) - 1;
    const bool allPlain = !line.empty() && lastNumber >= kTotalField &&
                          AllPlainNumbers(std::string_view(
                              reader.FieldText(kTotalField).data(),
                              static_cast<std::size_t>(reader.FieldText(lastNumber).data() +
                                                       reader.FieldText(lastNumber).size() -
                                                       reader.FieldText(kTotalField).data())));
    for (int i = allPlain ? fields : 0; i < fields; ++i) {
        const std::string_view field = reader.FieldText(i);
        if (line.empty()) lineFeed = lineFeed || field.find('\n') != field.npos;
        if (i >= kTotalField && i <= kPracticeField && !IsPlainNumberIn(field, line) &&
            !IsPlainNumber(field) && !NumberFieldText(field, text)) {
            if (notNumbers++ == 0) firstNotNumber = i;
        }
    }
    if (lineFeed) add("sus líneas acaban en LF sin CR (las de VADOV, en CR LF)");
    if (utf8) add("parece texto UTF-8 (VADOV escribe en Windows-1252)");
    if (notNumbers > 0 && fields > 1) {
        std::string shown(reader.FieldText(firstNotNumber).substr(0, 20));
        // The warning is one line.
        for (char& c : shown) {
            if (static_cast<unsigned char>(c) < 32) c = ' ';
        }
        shown = Windows1252ToUtf8(shown);
        add(FieldName(firstNotNumber) + " no es un número («" + shown + "»)" +
            (notNumbers > 1 ? ", ni otros " + std::to_string(notNumbers - 1) + " campos" : ""));
    }
    return reason;
}

RecordSummary SummaryOf(const RecordReader& reader, const ReportOptions& options,
                        const EventsBlock* events) {
    RecordSummary summary;
    summary.position = reader.Position();
    summary.key = RecordListText(reader.FieldText(0));
    summary.fields = reader.FieldCount();
    summary.foreign = ForeignReason(reader);
    summary.total = NumberAt(reader, kTotalField);
    summary.correction = NumberAt(reader, kCorrectionField);
    summary.practice = NumberAt(reader, kPracticeField);
    TTestRun run;
    reader.Values(run);
    summary.times = run.HitTimes;
    summary.reached = ReachedOf(summary.times);
    if (events) summary.events = EventFiguresOf(*events);
    if (const bool* chosen = ChoiceFor(options.descending, summary.position))
        summary.descending = *chosen;
    else if (summary.events && summary.events->descending)
        summary.descending = summary.events->descending;
    else
        summary.descending = summary.reached.descending;
    summary.figures = FiguresOf(summary.times, summary.descending);
    return summary;
}

std::optional<Hundredths> ReachedTime(const RecordSummary& summary, int number) {
    const double time = summary.times[static_cast<std::size_t>(number)];
    if (!(time > 0)) return std::nullopt;
    return ToHundredths(time);
}
