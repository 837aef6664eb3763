#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TTestRun;
class TextFile;

// Results files: 8-bit text in Windows-1252, one record per line, lines ended by CR LF.
// A record is the key, a TAB, the total time, then the 100 times per number (field 2 + n holds
// HitTimes[n]); in the full edition also the correction and the preliminary task time. Fields
// are separated by one TAB, numbers have two decimals and a decimal comma. Records are found by
// their line's position (the first line is record 0), never by their key.
//
// The text of a file ends at its physical end or at its first byte 26, whichever comes first;
// listing and skipping lines stop there. A line ends at a CR, and one LF right after the CR
// belongs to the line end; an LF alone is an ordinary character.

// The fields a record holds and reads: Full has 104 (with the correction and the preliminary
// task time), Basic 102.
enum class RecordLayout { Full, Basic };

// At most this many characters of a key are written.
inline constexpr std::size_t kKeyLength = 19;
// A field keeps at most this many characters when it is read.
inline constexpr std::size_t kFieldLength = 254;
// The fields by their index: the total time, the times per number (2..101), the correction and
// the preliminary task time.
inline constexpr int kTotalField = 1;
inline constexpr int kFirstTimeField = 2;
inline constexpr int kCorrectionField = 102;
inline constexpr int kPracticeField = 103;

// Replaces every "." of text by ",".
void PointToComma(std::string& text);

// A time in seconds as written in a record: fixed point, two decimals (the exact value rounded
// to the nearest hundredth, an exact tie to the even hundredth), at least 4 characters, decimal
// comma. 0 gives "0,00", 3.254 "3,25", 127.4 "127,40", -0.5 "-0,50". Whatever rounds to
// zero, of either sign, and a value that is not finite give "0,00".
std::string FormatTime(double seconds);

// The number of a field: its first "," counts as "."; leading spaces are skipped; the rest must
// be in full an optional sign, digits with an optional fraction after a point (at least one
// digit in all) and an optional exponent ("E" or "e", optional sign, digits). Anything else, an
// empty field or a number too large for a double reads as 0. It does not depend on the locale.
double ReadNumberField(std::string_view field);

// The text that a field's number is read from: the field with its first "," as "." and without
// its leading spaces, in text. False, with text undefined, when that is not a number in full
// (the field then reads as 0).
bool NumberFieldText(std::string_view field, std::string& text);

// The bytes of one record line with its CR LF. The key (UTF-8) is converted to Windows-1252 and
// cut to its first kKeyLength characters; a TAB, CR, LF or byte 26 in it becomes a space. The
// total time is the sum of the 100 HitTimes added in index order.
std::string FormatRecord(std::string_view keyUtf8, const TTestRun& run, RecordLayout layout);

// The list text of every line of a file's bytes, in file order: the first 19 characters of the
// line, cut at the first character below 32, as UTF-8. An empty line, or one that begins with
// a TAB, gives an empty text; a last line without a line end gives a text as well.
std::vector<std::string> ListRecordTexts(std::string_view fileBytes);

// Reads record k of a file's bytes into run. Full: Correction and PracticeTime are set to 0
// first, fields 2..101 set HitTimes, 102 Correction and 103 PracticeTime. Basic: nothing is
// reset and fields after 101 are dropped. Fields 0 and 1 are dropped. A field keeps its first
// 254 characters. Within the record's own line a byte 26 is an ordinary character; the line
// ends at a CR or at the physical end of the bytes. Entries that no field reaches keep their
// values. If the text holds no line k, no field is read. Nothing else in run changes; a
// negative k changes nothing at all.
void ReadRecord(std::string_view fileBytes, int k, TTestRun& run, RecordLayout layout);

// The list text of a line from its first characters (at least 19 of them, or all the line):
// the first 19, cut at the first character below 32, as UTF-8. For a record it is the key, and
// the text of its first field gives it as well as its whole line.
std::string RecordListText(std::string_view line);

// ListRecordTexts on bytes that come in pieces: Feed them in file order, then Finish.
class RecordLister {
  public:
    // Takes the next piece; false once the text has ended and no more bytes are needed.
    bool Feed(std::string_view piece);
    // The list texts of all bytes fed.
    std::vector<std::string> Finish();

  private:
    void Take(std::string_view part);
    void EndLine();

    std::vector<std::string> texts_;
    std::string line_;      // the kept characters of the current line
    bool inLine_ = false;   // a line has begun and not yet ended
    bool full_ = false;     // the current line keeps nothing more
    bool afterCr_ = false;  // the last byte was a line's CR
    bool ended_ = false;
};

class RecordReader;

// What a reader that goes on from record to record tells of each record it reads.
class RecordSink {
  public:
    virtual ~RecordSink() = default;
    // A record has been read: reader.Position(), reader.FieldCount(), reader.FieldText() and
    // reader.Values() tell it. Answers whether the record after it is to be read as well.
    virtual bool RecordEnd(const RecordReader& reader) = 0;
};

// ReadRecord on bytes that come in pieces: Feed them in file order, then Finish.
class RecordReader {
  public:
    // Reads record k in the given layout, starting from the values that run holds now.
    RecordReader(int k, RecordLayout layout, const TTestRun& run);
    // Reads record k and then, for as long as sink answers so, every record after it, in one
    // pass: each record as ReadRecord reads it by its position, every one starting from the
    // values that run holds now. A record whose line holds a byte 26 is the last one, as the
    // text ends there for skipping lines. With numbers false the fields are not converted, so
    // Values keeps run's values. sink hears of each record as it ends, also of a last record
    // without a line end (at Finish).
    RecordReader(int k, RecordLayout layout, const TTestRun& run, RecordSink& sink,
                 bool numbers = true);
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;
    // Takes the next piece; false once the record has been read and no more bytes are needed.
    bool Feed(std::string_view piece);
    // Stores the values read in run (HitTimes, Correction, PracticeTime, nothing else).
    void Finish(TTestRun& run);

    // The position of the record being read (the first line is 0).
    int Position() const { return k_; }
    // How many fields of the current record have been read so far.
    int FieldCount() const { return field_; }
    // With a sink, during its RecordEnd: the text of field index as the file holds it
    // (Windows-1252, at most its first 254 characters); empty for a field the record lacks.
    std::string_view FieldText(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < texts_.size()
                   ? texts_[static_cast<std::size_t>(index)]
                   : std::string_view();
    }
    // With a sink, during its RecordEnd: the record's whole line without its CR, when it lay in
    // one piece fed and no field of it was cut; empty otherwise. Every FieldText then lies in it.
    std::string_view LineText() const { return line_; }
    // Sets HitTimes, Correction and PracticeTime of run (nothing else) to what the current
    // record has read so far, the start values where no field has reached.
    void Values(TTestRun& run) const;

  private:
    enum class Phase { Skip, Fields, Done };
    void EndField(std::string_view text);
    void StoreNumber(std::string_view text);
    void ReadLine(const char* begin, const char* end);
    void EndRecord();

    void KeepFieldTexts();
    std::string_view CollectedText();

    RecordSink* sink_ = nullptr;
    // With a sink: the texts of the current record's fields, in the piece being fed or, for a
    // record that began in an earlier piece, in kept_.
    std::vector<std::string_view> texts_;
    std::deque<std::string> kept_;
    std::size_t keptTexts_ = 0;  // how many of texts_ lie in kept_ already
    std::string_view line_;      // the current record's line, when read from one piece
    bool numbers_ = true;
    bool markInLine_ = false;  // a byte 26 lies in the current record's line
    int k_;
    int linesLeft_;
    int lastField_;
    Phase phase_ = Phase::Skip;
    bool afterCr_ = false;
    int field_ = 0;
    std::string text_;  // the kept characters of the current field
    double times_[100];
    double correction_;
    double practice_;
    // What each record starts from when the reader goes on from record to record.
    double startTimes_[100];
    double startCorrection_ = 0;
    double startPractice_ = 0;
};

// Opens file for saving a record: overwrite creates the file or empties it; otherwise an
// existing file is opened after its text (see TextFile::OpenAppend). Returns the I/O result
// code (0 = open).
int OpenResultsFile(TextFile& file, bool overwrite, const std::string& path);

// What a listing saw of a file's text (its bytes up to the first byte 26 or the end): how many
// there were and their digest. The record listed at position k is still the record at k while
// the file's text begins with those same bytes: a file that was only appended to keeps every
// position; one that was replaced or rewritten does not.
struct ListedText {
    long long Length = 0;
    std::uint64_t Digest = 0;
};

// Lists a results file (ListRecordTexts). Returns the I/O result code; on failure texts is
// empty. With listed, also tells what the listing saw of the text.
int ListRecordsInFile(const std::string& path, std::vector<std::string>& texts,
                      ListedText* listed = nullptr);

// Reads record k of a results file into run, as ReadRecordFromFile, in the same opening of the
// file as the check that its text still begins with the text that listed saw. When it does
// not, changed is true and run is unchanged. Returns the I/O result code.
int ReadListedRecordFromFile(const std::string& path, int k, TTestRun& run, RecordLayout layout,
                             const ListedText& listed, bool& changed);

// Reads record k of a results file into run (ReadRecord). Returns the I/O result code; on
// failure run is unchanged.
int ReadRecordFromFile(const std::string& path, int k, TTestRun& run, RecordLayout layout);

// Reads record k of a results file and every record after it in one pass, each from the values
// of start, telling sink of each (RecordReader with a sink). Returns the I/O result code.
int ReadEachRecordFromFile(const std::string& path, int k, RecordLayout layout,
                           const TTestRun& start, RecordSink& sink, bool numbers = true);

// The result of a save. Code 0: the record is in the file. Otherwise, with Opened false the
// open failed (nothing was written, no file was created by an append; the message is
// IoErrorText(Code)); with Opened true the writing or closing failed (the file is as it was
// before, and an overwrite that found no file leaves none; the message is WriteFailureText()).
// EventsCode: with Code 0, the I/O result code of writing the events file (the record is in
// the results file all the same; the message is EventsFailureText(EventsCode)).
struct SaveOutcome {
    int Code = 0;
    bool Opened = false;
    int EventsCode = 0;
    bool TookOverLock = false;  // a lock file another PC left too long was removed
};

// Writes the bytes of one record (FormatRecord) to a results file, at the end of its text or,
// with overwrite, as its only contents; one open, one write, one close. With events (the rows
// of FormatEventsBlock, possibly none) the events file is written as well (SaveEventsBlock),
// while the results file's lock is held, so that saves of several programs keep both files in
// step and an overwrite leaves no events of the records it replaced. Without, the events file
// is not touched, as by a program that keeps none.
SaveOutcome SaveRecordToFile(const std::string& path, bool overwrite, std::string_view record,
                             std::optional<std::string_view> events = std::nullopt);

// The message to show for a failed save, or an empty text when it succeeded.
std::string SaveOutcomeText(const SaveOutcome& outcome);
