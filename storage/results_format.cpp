#include "storage/results_format.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/text_file.h"
#include "storage/io_error_text.h"
#include "storage/windows1252.h"
#include "test/test_run.h"

namespace {

constexpr char kTab = '\t';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndMark = 26;

// A field keeps at most this many characters.
constexpr std::size_t kFieldLength = 254;
// Fields 2..101 hold the times per number.
constexpr int kFirstTimeField = 2;
constexpr int kCorrectionField = 102;
constexpr int kPracticeField = 103;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether text is in full: [sign] digits [. digits] [(E|e) [sign] digits], at least one digit
// before the exponent.
bool IsDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < n && IsDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == n;
}

// The end of a file's text: its first byte 26, or its physical end.
std::size_t TextEnd(std::string_view bytes) {
    const void* mark = std::memchr(bytes.data(), kEndMark, bytes.size());
    return mark ? static_cast<std::size_t>(static_cast<const char*>(mark) - bytes.data())
                : bytes.size();
}

// The position of the first CR in bytes[from, end), or end.
std::size_t FindCr(std::string_view bytes, std::size_t from, std::size_t end) {
    if (from >= end) return end;
    const void* cr = std::memchr(bytes.data() + from, kCr, end - from);
    return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - bytes.data()) : end;
}

// The start of the line after the one whose CR (or end) is at lineEnd.
std::size_t NextLine(std::string_view bytes, std::size_t lineEnd, std::size_t end) {
    if (lineEnd >= end) return end;
    std::size_t next = lineEnd + 1;
    if (next < end && bytes[next] == kLf) ++next;
    return next;
}

void AppendTime(std::string& out, double seconds) { out += FormatTime(seconds); }

}  // namespace

void PointToComma(std::string& text) {
    for (char& c : text) {
        if (c == '.') c = ',';
    }
}

std::string FormatTime(double seconds) {
    char buffer[400];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 2);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0.00");
    if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
    PointToComma(text);
    return text;
}

double ReadNumberField(std::string_view field) {
    std::string text(field);
    std::string::size_type comma = text.find(',');
    if (comma != std::string::npos) text[comma] = '.';
    std::string_view rest(text);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (!IsDecimalNumber(rest)) return 0;
    if (rest.front() == '+') rest.remove_prefix(1);
    double value = 0;
    auto [end, ec] =
        std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != rest.data() + rest.size()) return 0;
    return value;
}

std::string FormatRecord(std::string_view keyUtf8, const TTestRun& run, RecordLayout layout) {
    std::string key = Utf8ToWindows1252(keyUtf8);
    if (key.size() > kKeyLength) key.resize(kKeyLength);
    for (char& c : key) {
        if (c == kTab || c == kCr || c == kLf || c == kEndMark) c = ' ';
    }

    double total = 0;
    for (double time : run.HitTimes) total += time;

    std::string line;
    line.reserve(key.size() + 8 * 104);
    line += key;
    line += kTab;
    AppendTime(line, total);
    for (double time : run.HitTimes) {
        line += kTab;
        AppendTime(line, time);
    }
    if (layout == RecordLayout::Full) {
        line += kTab;
        AppendTime(line, run.Correction);
        line += kTab;
        AppendTime(line, run.PracticeTime);
    }
    line += kCr;
    line += kLf;
    return line;
}

std::vector<std::string> ListRecordTexts(std::string_view fileBytes) {
    std::vector<std::string> texts;
    const std::size_t end = TextEnd(fileBytes);
    std::size_t pos = 0;
    while (pos < end) {
        std::size_t lineEnd = FindCr(fileBytes, pos, end);
        std::size_t length = std::min(lineEnd - pos, kKeyLength);
        std::size_t cut = 0;
        while (cut < length && static_cast<unsigned char>(fileBytes[pos + cut]) >= 32) ++cut;
        texts.push_back(Windows1252ToUtf8(fileBytes.substr(pos, cut)));
        pos = NextLine(fileBytes, lineEnd, end);
    }
    return texts;
}

void ReadRecord(std::string_view fileBytes, int k, TTestRun& run, RecordLayout layout) {
    if (k < 0) return;
    const std::size_t textEnd = TextEnd(fileBytes);
    std::size_t pos = 0;
    for (int line = 0; line < k && pos < textEnd; ++line) {
        pos = NextLine(fileBytes, FindCr(fileBytes, pos, textEnd), textEnd);
    }

    if (layout == RecordLayout::Full) {
        run.Correction = 0;
        run.PracticeTime = 0;
    }
    if (pos >= textEnd) return;

    const int lastField = layout == RecordLayout::Full ? kPracticeField : kFirstTimeField + 99;
    const std::size_t end = fileBytes.size();
    for (int field = 0;; ++field) {
        std::size_t start = pos;
        while (pos < end && fileBytes[pos] != kTab && fileBytes[pos] != kCr) ++pos;
        if (field >= kFirstTimeField && field <= lastField) {
            double value =
                ReadNumberField(fileBytes.substr(start, std::min(pos - start, kFieldLength)));
            if (field < kCorrectionField) {
                run.HitTimes[static_cast<std::size_t>(field - kFirstTimeField)] = value;
            } else if (field == kCorrectionField) {
                run.Correction = value;
            } else {
                run.PracticeTime = value;
            }
        }
        if (pos >= end || fileBytes[pos] == kCr) break;
        ++pos;  // the TAB
    }
}

int OpenResultsFile(TTextFile& file, bool overwrite, const std::string& path) {
    return overwrite ? file.Create(path) : file.OpenAppend(path);
}

namespace {

int ReadWholeFile(const std::string& path, std::string& bytes) {
    TTextFile file;
    int code = file.OpenRead(path);
    if (code != IoCode::Ok) return code;
    code = file.ReadAll(bytes);
    int closed = file.Close();
    return code != IoCode::Ok ? code : closed;
}

}  // namespace

int ListRecordsInFile(const std::string& path, std::vector<std::string>& texts) {
    texts.clear();
    std::string bytes;
    int code = ReadWholeFile(path, bytes);
    if (code == IoCode::Ok) texts = ListRecordTexts(bytes);
    return code;
}

int ReadRecordFromFile(const std::string& path, int k, TTestRun& run, RecordLayout layout) {
    std::string bytes;
    int code = ReadWholeFile(path, bytes);
    if (code == IoCode::Ok) ReadRecord(bytes, k, run, layout);
    return code;
}

SaveOutcome SaveRecordToFile(const std::string& path, bool overwrite, std::string_view record) {
    TTextFile file;
    int code = OpenResultsFile(file, overwrite, path);
    if (code != IoCode::Ok) return {code, false};
    code = file.Write(record);
    int closed = file.Close();
    return {code != IoCode::Ok ? code : closed, true};
}

std::string SaveOutcomeText(const SaveOutcome& outcome) {
    if (outcome.Code == IoCode::Ok) return {};
    return outcome.Opened ? WriteFailureText() : IoErrorText(outcome.Code);
}
