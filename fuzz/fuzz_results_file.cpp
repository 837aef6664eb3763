// Fuzzes the listing of a results file and the reading of record k with arbitrary bytes (the
// input layout is in fuzz_input.h). Each invariant that breaks aborts with a message, which
// libFuzzer reports as a crash together with the input.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/test_run.h"
#include "fuzz/fuzz_input.h"
#include "storage/results_format.h"
#include "storage/windows1252.h"

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kTab = '\t';
constexpr char kEndMark = 26;

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// The characters of a UTF-8 text (the texts here are well formed: they come from
// Windows1252ToUtf8).
std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string_view TextOf(std::string_view bytes) {
    return bytes.substr(0, std::min(bytes.find(kEndMark), bytes.size()));
}

// The lines of the text as the format defines them, one by one: a line ends at a CR, one LF
// right after it belongs to the line end, and the text ends at its first byte 26.
std::vector<std::string_view> LinesOf(std::string_view bytes) {
    const std::string_view text = TextOf(bytes);
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t cr = text.find(kCr, pos);
        if (cr == std::string_view::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, cr - pos));
        pos = cr + 1;
        if (pos < text.size() && text[pos] == kLf) ++pos;
    }
    return lines;
}

// The list text of one line: its first 19 characters, cut at the first one below 32.
std::string ListTextOf(std::string_view line) {
    line = line.substr(0, kKeyLength);
    std::size_t kept = 0;
    while (kept < line.size() && static_cast<unsigned char>(line[kept]) >= 32) ++kept;
    return Windows1252ToUtf8(line.substr(0, kept));
}

// Feeds the bytes in pieces of the given size until the consumer answers false, as the file
// reader does.
template <class Consumer>
void FeedInPieces(Consumer& consumer, std::string_view bytes, std::size_t pieceSize) {
    for (std::size_t pos = 0; pos < bytes.size(); pos += pieceSize) {
        if (!consumer.Feed(bytes.substr(pos, pieceSize))) return;
    }
}

std::vector<std::string> ListInPieces(std::string_view bytes, std::size_t pieceSize) {
    RecordLister lister;
    FeedInPieces(lister, bytes, pieceSize);
    return lister.Finish();
}

void CheckListing(std::string_view file, std::size_t pieceSize) {
    const std::vector<std::string> texts = ListRecordTexts(file);
    const std::vector<std::string_view> lines = LinesOf(file);
    Require(texts.size() == lines.size(), "one list text per line of the text");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Require(CharacterCount(texts[i]) <= kKeyLength, "a list text has at most 19 characters");
        for (char c : texts[i]) {
            Require(static_cast<unsigned char>(c) >= 32, "a list text holds no control character");
        }
        Require(texts[i] == ListTextOf(lines[i]), "the list text is the line's first characters");
    }
    Require(ListInPieces(file, pieceSize) == texts, "listing in pieces lists the same texts");
    Require(ListInPieces(file, 1) == texts, "listing byte by byte lists the same texts");
}

// A run state whose every field holds a value of its own, so that a change shows.
TTestRun Marked(int seed) {
    TTestRun run;
    run.ActiveGrid = reinterpret_cast<TGridDialog*>(std::uintptr_t{0x1000});
    run.PracticeRunning = true;
    for (int n = 0; n < 100; ++n) run.HitTimes[n] = -1000.0 - n - seed;
    run.LastHitTime = 11;
    run.NextNumber = 12;
    run.Step = -2;
    run.EndNumber = 13;
    run.ShufflePeriodMs = 14;
    run.MetronomeMs = 15;
    run.CrossOut = true;
    run.StartTime = 16;
    run.TimeLimit = 17;
    run.PracticeEnabled = true;
    run.PracticeTime = -18.0 - seed;
    run.Correction = -19.0 - seed;
    run.LineKind = LINE_RANDOM;
    run.LineOrientation = 1;
    run.LineStart = TPoint{20, 21};
    run.LineEnd = TPoint{22, 23};
    run.LineDirection = -1;
    run.ScreenDC = reinterpret_cast<TDC*>(std::uintptr_t{0x2000});
    run.LineShown = true;
    run.LinePos = 24;
    run.LineStep = 25;
    run.RandomLine = true;
    return run;
}

bool Same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Whether two run states agree in every field apart from the results a record sets.
bool SameApartFromResults(const TTestRun& a, const TTestRun& b) {
    return a.ActiveGrid == b.ActiveGrid && a.PracticeRunning == b.PracticeRunning &&
           Same(a.LastHitTime, b.LastHitTime) && a.NextNumber == b.NextNumber && a.Step == b.Step &&
           a.EndNumber == b.EndNumber && a.ShufflePeriodMs == b.ShufflePeriodMs &&
           a.MetronomeMs == b.MetronomeMs && a.CrossOut == b.CrossOut &&
           Same(a.StartTime, b.StartTime) && Same(a.TimeLimit, b.TimeLimit) &&
           a.PracticeEnabled == b.PracticeEnabled && a.LineKind == b.LineKind &&
           a.LineOrientation == b.LineOrientation && a.LineStart.x == b.LineStart.x &&
           a.LineStart.y == b.LineStart.y && a.LineEnd.x == b.LineEnd.x &&
           a.LineEnd.y == b.LineEnd.y && a.LineDirection == b.LineDirection &&
           a.ScreenDC == b.ScreenDC && a.LineShown == b.LineShown && a.LinePos == b.LinePos &&
           a.LineStep == b.LineStep && a.RandomLine == b.RandomLine;
}

bool SameResults(const TTestRun& a, const TTestRun& b) {
    for (int n = 0; n < 100; ++n) {
        if (!Same(a.HitTimes[n], b.HitTimes[n])) return false;
    }
    return Same(a.Correction, b.Correction) && Same(a.PracticeTime, b.PracticeTime);
}

// Record k read as the format defines it: k lines skipped within the text, then the fields of
// the line up to its CR or the physical end of the bytes (a byte 26 is part of a field there).
void ReadAsDefined(std::string_view file, int k, TTestRun& run, RecordLayout layout) {
    if (k < 0) return;
    if (layout == RecordLayout::Full) run.Correction = run.PracticeTime = 0;
    const std::size_t textEnd = TextOf(file).size();
    std::size_t pos = 0;
    for (int skipped = 0; skipped < k; ++skipped) {
        const std::size_t cr = file.substr(0, textEnd).find(kCr, pos);
        if (cr == std::string_view::npos) return;
        pos = cr + 1;
        if (pos < textEnd && file[pos] == kLf) ++pos;
    }
    if (pos >= textEnd) return;  // the text holds no line k
    const int lastField = layout == RecordLayout::Full ? 103 : 101;
    for (int i = 0;; ++i) {
        const std::size_t stop = std::min(file.find_first_of("\t\r", pos), file.size());
        const double value =
            ReadNumberField(file.substr(pos, std::min<std::size_t>(stop - pos, 254)));
        if (i >= 2 && i <= 101) {
            run.HitTimes[i - 2] = value;
        } else if (i == 102 && i <= lastField) {
            run.Correction = value;
        } else if (i == 103 && i <= lastField) {
            run.PracticeTime = value;
        }
        if (stop == file.size() || file[stop] == kCr) return;
        pos = stop + 1;
    }
}

void CheckReading(std::string_view file, int k, std::size_t pieceSize, RecordLayout layout) {
    const TTestRun before = Marked(k);

    TTestRun whole = before;
    ReadRecord(file, k, whole, layout);
    Require(SameApartFromResults(whole, before), "reading sets nothing but the results");
    if (layout == RecordLayout::Basic) {
        Require(Same(whole.Correction, before.Correction) &&
                    Same(whole.PracticeTime, before.PracticeTime),
                "the basic layout leaves the correction and the preliminary time alone");
    }
    if (k < 0) Require(SameResults(whole, before), "a negative k changes nothing");

    TTestRun defined = before;
    ReadAsDefined(file, k, defined, layout);
    Require(SameResults(whole, defined), "record k reads as the format defines it");

    for (std::size_t size : {pieceSize, std::size_t{1}}) {
        TTestRun pieces = before;
        RecordReader reader(k, layout, pieces);
        FeedInPieces(reader, file, size);
        reader.Finish(pieces);
        Require(SameApartFromResults(pieces, before), "reading in pieces sets only the results");
        Require(SameResults(pieces, whole), "reading in pieces reads the same record");
    }
}

// A record written with any key lists as one text and reads back as the times written.
void CheckRoundTrip(std::string_view key, int seed, RecordLayout layout) {
    TTestRun run;
    for (int n = 0; n < 100; ++n) run.HitTimes[n] = (n * 37 + seed * 11) % 4000 * 0.25 - 20;
    run.Correction = seed * -0.75;
    run.PracticeTime = seed * 1.25;
    const std::string record = FormatRecord(key, run, layout);
    Require(record.size() >= 2 && record.compare(record.size() - 2, 2, "\r\n") == 0,
            "a record ends with CR LF");
    Require(record.find(kEndMark) == std::string::npos, "a record holds no byte 26");
    std::size_t tabs = 0;
    for (char c : record) tabs += c == kTab;
    Require(tabs == (layout == RecordLayout::Full ? 103u : 101u), "a record has its fields");

    const std::vector<std::string> texts = ListRecordTexts(record);
    Require(texts.size() == 1, "a record is one line");
    Require(CharacterCount(texts[0]) <= kKeyLength, "a key lists as at most 19 characters");

    // A zero of either sign is written "0,00" and reads back as +0.
    TTestRun expected = run;
    for (double& t : expected.HitTimes) t += 0.0;
    expected.Correction += 0.0;
    expected.PracticeTime += 0.0;
    TTestRun read = Marked(seed);
    ReadRecord(record, 0, read, layout);
    if (layout == RecordLayout::Basic) {
        read.Correction = expected.Correction;
        read.PracticeTime = expected.PracticeTime;
    }
    Require(SameResults(read, expected), "a record reads back as the times written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input = SplitFuzzInput(data, size);
    CheckListing(input.file, input.pieceSize);
    for (RecordLayout layout : {RecordLayout::Full, RecordLayout::Basic}) {
        CheckReading(input.file, input.k, input.pieceSize, layout);
        CheckRoundTrip(input.file.substr(0, 64), input.k, layout);
    }
    return 0;
}
