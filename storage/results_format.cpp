#include "storage/results_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/test_run.h"
#include "platform/files/text_file.h"
#include "storage/io_error_text.h"
#include "storage/text_digest.h"
#include "storage/windows1252.h"

namespace {

constexpr char kTab = '\t';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndMark = 26;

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

void AppendTime(std::string& out, double seconds) { out += FormatTime(seconds); }

// Where the field that starts at pos ends: the first TAB or CR from pos on, or size. Eight
// bytes are looked at together, as fields are short and a file has millions of them.
std::size_t FieldEnd(const char* data, std::size_t pos, std::size_t size) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighs = 0x8080808080808080u;
        for (; pos + 8 <= size; pos += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + pos, 8);
            const std::uint64_t tabs = word ^ (kOnes * kTab);
            const std::uint64_t crs = word ^ (kOnes * kCr);
            // The lowest byte that is 0 in either sets the high bit of its own byte first.
            const std::uint64_t found =
                ((tabs - kOnes) & ~tabs & kHighs) | ((crs - kOnes) & ~crs & kHighs);
            if (found != 0) return pos + static_cast<std::size_t>(std::countr_zero(found)) / 8;
        }
    }
    while (pos < size && data[pos] != kTab && data[pos] != kCr) ++pos;
    return pos;
}

// The number of a field in the form the program writes, an optional "-", at most 15 digits and
// at most one decimal comma or point, read without copying it; false for any other field,
// which goes the whole way. The digits make an exact integer and a power of ten up to 10^15 is
// exact, so their quotient is the double nearest the decimal, as from_chars gives it.
bool ReadShortPlainNumber(std::string_view field, double& value) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = 0;
    const bool negative = !field.empty() && field[0] == '-';
    if (negative) ++i;
    std::uint64_t digits = 0;
    int count = 0, decimals = -1;  // -1 while no separator has come
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (IsDigit(c)) {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            if (++count > 15) return false;
            if (decimals >= 0) ++decimals;
        } else if ((c == ',' || c == '.') && decimals < 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (count == 0) return false;
    value = static_cast<double>(digits);
    if (decimals > 0) value /= kTens[decimals];
    if (negative) value = -value;
    return true;
}

}  // namespace

void PointToComma(std::string& text) {
    for (char& c : text) {
        if (c == '.') c = ',';
    }
}

std::string FormatTime(double seconds) {
    // A value that is not finite (a sum of absurd loaded times) would break the number form of
    // the format, and so would a minus before a zero.
    if (!std::isfinite(seconds)) return "0,00";
    char buffer[400];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 2);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0.00");
    if (text == "-0.00") text = "0.00";
    if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
    PointToComma(text);
    return text;
}

bool NumberFieldText(std::string_view field, std::string& text) {
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    text.assign(field);
    std::string::size_type comma = text.find(',');
    if (comma != std::string::npos) text[comma] = '.';
    return IsDecimalNumber(text);
}

double ReadNumberField(std::string_view field) {
    double value = 0;
    if (ReadShortPlainNumber(field, value)) return value;
    std::string text;
    if (!NumberFieldText(field, text)) return 0;
    std::string_view rest(text);
    if (rest.front() == '+') rest.remove_prefix(1);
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

std::string RecordListText(std::string_view line) {
    const std::size_t length = std::min(line.size(), kKeyLength);
    std::size_t kept = 0;
    bool ascii = true;
    for (; kept < length; ++kept) {
        auto c = static_cast<unsigned char>(line[kept]);
        if (c < 32) break;
        ascii = ascii && c < 128;
    }
    const std::string_view text = line.substr(0, kept);
    return ascii ? std::string(text) : Windows1252ToUtf8(text);
}

bool RecordLister::Feed(std::string_view piece) {
    if (ended_) return false;
    const char* data = piece.data();
    std::size_t end = piece.size();
    if (end == 0) return true;  // an empty view may have no data at all
    if (const void* mark = std::memchr(data, kEndMark, piece.size())) {
        end = static_cast<std::size_t>(static_cast<const char*>(mark) - data);
        ended_ = true;
    }
    std::size_t pos = 0;
    while (pos < end) {
        if (afterCr_) {
            afterCr_ = false;
            if (data[pos] == kLf) {
                ++pos;
                continue;
            }
        }
        inLine_ = true;
        const void* cr = std::memchr(data + pos, kCr, end - pos);
        std::size_t lineEnd =
            cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : end;
        if (cr && line_.empty() && !full_) {
            // The whole line lies in this piece: its text is made straight from it.
            texts_.push_back(RecordListText(std::string_view(data + pos, lineEnd - pos)));
            inLine_ = false;
        } else {
            Take(piece.substr(pos, lineEnd - pos));
            if (!cr) break;
            EndLine();
        }
        afterCr_ = true;
        pos = lineEnd + 1;
    }
    if (ended_ && inLine_) EndLine();
    return !ended_;
}

void RecordLister::Take(std::string_view part) {
    if (full_) return;
    const std::size_t room = std::min(part.size(), kKeyLength - line_.size());
    std::size_t kept = 0;
    while (kept < room && static_cast<unsigned char>(part[kept]) >= 32) ++kept;
    line_.append(part.data(), kept);
    full_ = kept < room || line_.size() == kKeyLength;
}

void RecordLister::EndLine() {
    texts_.push_back(Windows1252ToUtf8(line_));
    line_.clear();
    inLine_ = full_ = false;
}

std::vector<std::string> RecordLister::Finish() {
    if (!ended_ && inLine_) EndLine();
    ended_ = true;
    return std::move(texts_);
}

RecordReader::RecordReader(int k, RecordLayout layout, const TTestRun& run)
    : k_(k),
      linesLeft_(k),
      lastField_(layout == RecordLayout::Full ? kPracticeField : kCorrectionField - 1),
      correction_(layout == RecordLayout::Full ? 0 : run.Correction),
      practice_(layout == RecordLayout::Full ? 0 : run.PracticeTime) {
    std::copy(run.HitTimes.begin(), run.HitTimes.end(), times_);
    std::copy(times_, times_ + 100, startTimes_);
    startCorrection_ = correction_;
    startPractice_ = practice_;
    if (k < 0) phase_ = Phase::Done;
}

RecordReader::RecordReader(int k, RecordLayout layout, const TTestRun& run, RecordSink& sink,
                           bool numbers)
    : RecordReader(k, layout, run) {
    sink_ = &sink;
    numbers_ = numbers;
}

bool RecordReader::Feed(std::string_view piece) {
    const char* data = piece.data();
    const std::size_t size = piece.size();
    // While lines are skipped, the text ends at a byte 26. A reader that goes on from record to
    // record also looks for one within each record's line, after which no record follows.
    std::size_t textEnd = size;
    if ((phase_ == Phase::Skip || sink_) && size > 0) {
        if (const void* mark = std::memchr(data, kEndMark, size))
            textEnd = static_cast<std::size_t>(static_cast<const char*>(mark) - data);
    }
    std::size_t pos = 0;
    while (pos < size && phase_ != Phase::Done) {
        if (phase_ == Phase::Skip) {
            if (pos >= textEnd) {
                phase_ = Phase::Done;  // no line k: the text ends first
                break;
            }
            if (afterCr_) {
                afterCr_ = false;
                if (data[pos] == kLf) {
                    ++pos;
                    continue;
                }
            }
            if (linesLeft_ == 0) {
                phase_ = Phase::Fields;
                continue;
            }
            const void* cr = std::memchr(data + pos, kCr, textEnd - pos);
            if (cr) {
                --linesLeft_;
                afterCr_ = true;
                pos = static_cast<std::size_t>(static_cast<const char*>(cr) - data) + 1;
            } else {
                pos = textEnd;
            }
            continue;
        }
        // A line that begins and ends in this piece is split into its fields in one go. (A
        // field 0 that began in the last piece and is not kept leaves text_ empty too; it ends at
        // the same TAB either way.)
        if (field_ == 0 && text_.empty()) {
            if (const void* cr = std::memchr(data + pos, kCr, size - pos)) {
                const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
                if (textEnd >= pos && textEnd < lineEnd) markInLine_ = true;
                ReadLine(data + pos, data + lineEnd);
                EndRecord();
                pos = lineEnd + 1;
                continue;
            }
        }
        // Fields: up to a TAB or the CR that ends the record.
        const std::size_t stop = FieldEnd(data, pos, size);
        if (textEnd >= pos && textEnd < stop) markInLine_ = true;
        const bool kept = sink_ != nullptr || (field_ >= kFirstTimeField && field_ <= lastField_);
        if (stop == size) {
            if (kept && text_.size() < kFieldLength)
                text_.append(data + pos, std::min(stop - pos, kFieldLength - text_.size()));
            break;
        }
        if (!kept) {
            EndField({});
        } else if (text_.empty()) {
            // The whole field lies in this piece: it is read straight from it.
            EndField(std::string_view(data + pos, std::min(stop - pos, kFieldLength)));
        } else {
            if (text_.size() < kFieldLength)
                text_.append(data + pos, std::min(stop - pos, kFieldLength - text_.size()));
            EndField(CollectedText());
        }
        if (data[stop] == kCr) EndRecord();
        pos = stop + 1;
    }
    // The fields of a record that goes on in the next piece are kept, as this piece goes.
    if (sink_ && phase_ == Phase::Fields) KeepFieldTexts();
    return phase_ != Phase::Done;
}

void RecordReader::KeepFieldTexts() {
    for (std::size_t i = keptTexts_; i < texts_.size(); ++i) {
        kept_.emplace_back(texts_[i]);
        texts_[i] = kept_.back();
    }
    keptTexts_ = texts_.size();
}

std::string_view RecordReader::CollectedText() {
    if (!sink_) return text_;
    // The sink reads it at the record's end, after text_ has gone on to other fields.
    kept_.push_back(text_);
    return kept_.back();
}

void RecordReader::EndField(std::string_view text) {
    if (sink_) texts_.push_back(text);
    if (numbers_) StoreNumber(text);
    text_.clear();
    ++field_;
}

void RecordReader::StoreNumber(std::string_view text) {
    if (field_ < kFirstTimeField || field_ > lastField_) return;
    const double value = ReadNumberField(text);
    if (field_ < kCorrectionField) {
        times_[field_ - kFirstTimeField] = value;
    } else if (field_ == kCorrectionField) {
        correction_ = value;
    } else {
        practice_ = value;
    }
}

// The fields of a whole line, [begin, end) without its CR. The TABs are found sixteen bytes at a
// time, as a file holds millions of short fields.
void RecordReader::ReadLine(const char* begin, const char* end) {
    line_ = std::string_view(begin, static_cast<std::size_t>(end - begin));
    const char* start = begin;
    const auto field = [&](const char* stop) {
        const auto length = static_cast<std::size_t>(stop - start);
        if (length > kFieldLength) line_ = {};
        // As EndField, with text_ empty all along.
        const std::string_view text(start, std::min(length, kFieldLength));
        if (sink_) texts_.push_back(text);
        if (numbers_) StoreNumber(text);
        ++field_;
        start = stop + 1;
    };
    const char* p = begin;
#if defined(__SSE2__)
    const __m128i tabs = _mm_set1_epi8(kTab);
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tabs)));
        while (found != 0) {
            field(p + std::countr_zero(found));
            found &= found - 1;
        }
    }
#endif
    for (; p < end; ++p) {
        if (*p == kTab) field(p);
    }
    field(end);
}

void RecordReader::EndRecord() {
    const bool more = sink_ != nullptr && sink_->RecordEnd(*this) && !markInLine_;
    line_ = {};
    texts_.clear();
    kept_.clear();
    keptTexts_ = 0;
    if (!more) {
        phase_ = Phase::Done;
        return;
    }
    // The next line is the next record, read as if alone from the same start values.
    ++k_;
    phase_ = Phase::Skip;
    afterCr_ = true;
    field_ = 0;
    if (numbers_) {
        std::copy(startTimes_, startTimes_ + 100, times_);
        correction_ = startCorrection_;
        practice_ = startPractice_;
    }
}

void RecordReader::Values(TTestRun& run) const {
    std::copy(times_, times_ + 100, run.HitTimes.begin());
    run.Correction = correction_;
    run.PracticeTime = practice_;
}

void RecordReader::Finish(TTestRun& run) {
    if (k_ < 0) return;
    if (phase_ == Phase::Fields) {
        // The last line ends at the end of the bytes.
        EndField(CollectedText());
        if (sink_) sink_->RecordEnd(*this);
    }
    phase_ = Phase::Done;
    Values(run);
}

std::vector<std::string> ListRecordTexts(std::string_view fileBytes) {
    RecordLister lister;
    lister.Feed(fileBytes);
    return lister.Finish();
}

void ReadRecord(std::string_view fileBytes, int k, TTestRun& run, RecordLayout layout) {
    RecordReader reader(k, layout, run);
    reader.Feed(fileBytes);
    reader.Finish(run);
}

int OpenResultsFile(TextFile& file, bool overwrite, const std::string& path) {
    return overwrite ? file.Create(path) : file.OpenAppend(path);
}

namespace {

// Reads a file from its start in pieces and hands each to feed until it answers false.
template <class Feed>
int ReadInPieces(const std::string& path, Feed&& feed) {
    constexpr std::size_t kPiece = 64 * 1024;
    TextFile file;
    int code = file.OpenRead(path);
    if (code != IoCode::Ok) return code;
    std::unique_ptr<char[]> buffer(new char[kPiece]);
    for (;;) {
        std::size_t got = 0;
        code = file.Read(buffer.get(), kPiece, got);
        if (code != IoCode::Ok || got == 0 || !feed(std::string_view(buffer.get(), got))) break;
    }
    int closed = file.Close();
    return code != IoCode::Ok ? code : closed;
}

}  // namespace

int ListRecordsInFile(const std::string& path, std::vector<std::string>& texts,
                      ListedText* listed) {
    texts.clear();
    RecordLister lister;
    TextDigest digest;
    int code = ReadInPieces(path, [&](std::string_view piece) {
        // The lister stops at the text's end, a byte 26: only the piece that holds it is
        // searched again, for the digest.
        const bool more = lister.Feed(piece);
        digest.Feed(more ? piece : piece.substr(0, piece.find(kEndMark)));
        return more;
    });
    if (code == IoCode::Ok) {
        texts = lister.Finish();
        if (listed) *listed = {digest.Length(), digest.Value()};
    }
    return code;
}

int ReadListedRecordFromFile(const std::string& path, int k, TTestRun& run, RecordLayout layout,
                             const ListedText& listed, bool& changed) {
    changed = false;
    RecordReader reader(k, layout, run);
    TextDigest digest;
    bool reading = true;
    int code = ReadInPieces(path, [&](std::string_view piece) {
        if (reading) reading = reader.Feed(piece);
        const long long left = listed.Length - digest.Length();
        if (left > 0) {
            digest.Feed(
                piece.substr(0, static_cast<std::size_t>(std::min<long long>(left, piece.size()))));
        }
        return reading || digest.Length() < listed.Length;
    });
    if (code != IoCode::Ok) return code;
    changed = digest.Length() != listed.Length || digest.Value() != listed.Digest;
    if (!changed) reader.Finish(run);
    return IoCode::Ok;
}

int ReadRecordFromFile(const std::string& path, int k, TTestRun& run, RecordLayout layout) {
    RecordReader reader(k, layout, run);
    int code = ReadInPieces(path, [&](std::string_view piece) { return reader.Feed(piece); });
    if (code == IoCode::Ok) reader.Finish(run);
    return code;
}

int ReadEachRecordFromFile(const std::string& path, int k, RecordLayout layout,
                           const TTestRun& start, RecordSink& sink, bool numbers) {
    RecordReader reader(k, layout, start, sink, numbers);
    int code = ReadInPieces(path, [&](std::string_view piece) { return reader.Feed(piece); });
    if (code == IoCode::Ok) {
        TTestRun last;
        reader.Finish(last);
    }
    return code;
}

SaveOutcome SaveRecordToFile(const std::string& path, bool overwrite, std::string_view record) {
    TextFile file;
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
