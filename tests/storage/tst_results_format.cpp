// The results file format on bytes in memory: numbers, the record writer, the lister, the
// reader of record k, the Windows-1252 conversion and the I/O error texts.

#include <QtTest>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/test_run.h"
#include "storage/io_error_text.h"
#include "storage/results_format.h"
#include "storage/windows1252.h"

// Runs fixed tables of inputs through the number, record, code page and error text functions and
// compares the results with values built by hand. The helpers below build file lines and expected
// runs without calling the code under test, so both sides of a comparison stay independent. Lister
// and reader rows go through twice, once as a whole text and once in small pieces through the
// feeding classes, and both ways must agree. Reads start from a run filled with known old values,
// which shows whether a field was set, reset or left alone. Declaring the layout as a metatype
// lets it travel through a test table column.
Q_DECLARE_METATYPE(RecordLayout)

namespace {

// The view does not own the bytes, so the array has to outlive it. The length is passed
// explicitly, so a zero byte inside the data does not end the text.
std::string_view View(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Copies by length, not up to a zero byte, so record bytes compare in full.
QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// A time as the file writes it, made independently of the code under test.
QByteArray Time(double seconds) { return QByteArray::number(seconds, 'f', 2).replace('.', ','); }

// A record line: the key, the total, then the given fields, TAB-separated, ended by CR LF.
QByteArray Line(const QByteArray& key, const QList<QByteArray>& fields) {
    // The total is a constant 0,00 whatever the fields hold, so rows built with this also show
    // that a reader takes the times from the third column on and not from the total. Line("a",
    // {"1"}) gives a, TAB, 0,00, TAB, 1, CR LF.
    QByteArray line = key + "\t0,00";
    for (const QByteArray& field : fields) line += '\t' + field;
    return line + "\r\n";
}

// Fields 2..101 holding n + 0.5 for number n, then the extra fields.
QList<QByteArray> Times(const QList<QByteArray>& extra = {}) {
    // Halves are exact in binary and in two decimals: entry 0 is written 0,50 and entry 99 is
    // written 99,50, so nothing is lost between text and double. The first two extra fields land
    // in positions 102 and 103, the correction and the preliminary task time.
    QList<QByteArray> fields;
    for (int n = 0; n < 100; ++n) fields << Time(n + 0.5);
    return fields + extra;
}

// What a run holds before each read: every time 7, correction 8, preliminary task 9.
constexpr double kOldTime = 7;
// The old values differ from one another and from 0, so a field left alone cannot be mistaken for
// one reset to 0 or filled from its neighbour.
constexpr double kOldCorrection = 8;
constexpr double kOldPractice = 9;

// The 100 times, the correction and the preliminary task time expected after a read: the old
// values with the given changes.
QList<double> Expect(const QList<std::pair<int, double>>& times, double correction,
                     double practice) {
    // Indices in the changes must lie in 0..99. Expect({{0, 3}, {1, 4}}, 8, 9) gives 3, 4, then 98
    // sevens, then 8 and 9, the same order that Snapshot produces.
    QList<double> values(100, kOldTime);
    for (auto [n, value] : times) values[n] = value;
    return values << correction << practice;
}

// The doubles that the texts from Times stand for; the two loops must change together.
QList<std::pair<int, double>> AllTimes() {
    QList<std::pair<int, double>> times;
    for (int n = 0; n < 100; ++n) times << std::pair{n, n + 0.5};
    return times;
}

// Flattens a run in the order of Expect: the times, then the correction, then the preliminary task
// time. NextNumber is not included, so a test that cares about it has to check it separately.
QList<double> Snapshot(const TTestRun& run) {
    QList<double> values(run.HitTimes.begin(), run.HitTimes.end());
    return values << run.Correction << run.PracticeTime;
}

// Size 1 puts a boundary between every two bytes, so a CR is parted from its LF and a TAB from its
// field. The odd sizes move the boundaries along the line, and 64 holds several fields at once.
constexpr std::size_t kPieceSizes[] = {1, 2, 3, 7, 64};

TTestRun OldRun() {
    TTestRun run;
    run.HitTimes.fill(kOldTime);
    run.Correction = kOldCorrection;
    run.PracticeTime = kOldPractice;
    return run;
}

}  // namespace

// Qt Test runs each private slot, and one that has a partner ending in _data runs once per row of
// that table. The class has no fields, so every slot builds its own runs and texts and no slot
// depends on another having run.
class TestResultsFormat : public QObject {
    Q_OBJECT

  private slots:
    // Column names and types must match the QFETCH lines of the slot of the same name.
    void formatTime_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("zero") << 0.0 << QByteArray("0,00");
        QTest::newRow("rounded down") << 3.254 << QByteArray("3,25");
        QTest::newRow("rounded up") << 3.256 << QByteArray("3,26");
        QTest::newRow("carry into units") << 0.999 << QByteArray("1,00");
        QTest::newRow("three digits") << 127.4 << QByteArray("127,40");
        QTest::newRow("negative") << -0.5 << QByteArray("-0,50");
        QTest::newRow("no thousands separator or exponent")
            << 1234567.0 << QByteArray("1234567,00");
        // 0.125 is exact in binary, so this is a true tie between 0,12 and 0,13 and goes to the
        // even last digit.
        QTest::newRow("exact tie to even") << 0.125 << QByteArray("0,12");
        // Plain formatting would give -0,00 for this row and the next; the expected text carries
        // no minus sign once the digits are all zero.
        QTest::newRow("negative zero") << -0.0 << QByteArray("0,00");
        QTest::newRow("negative, rounds to zero") << -0.004 << QByteArray("0,00");
        // The three values that are not finite are written as 0,00, so no word such as inf gets
        // into a numeric field.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QByteArray("0,00");
        QTest::newRow("minus infinite")
            << -std::numeric_limits<double>::infinity() << QByteArray("0,00");
        QTest::newRow("not a number")
            << std::numeric_limits<double>::quiet_NaN() << QByteArray("0,00");
    }
    void formatTime() {
        QFETCH(double, seconds);
        QFETCH(QByteArray, text);
        QCOMPARE(Bytes(FormatTime(seconds)), text);
    }

    // Every point changes here, while reading a field turns only its first comma into a point.
    void pointToCommaReplacesEveryPoint() {
        std::string text = "1.2.3.";
        PointToComma(text);
        QCOMPARE(text, std::string("1,2,3,"));
    }

    void readNumberField_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << QByteArray("12,5") << 12.5;
        QTest::newRow("point") << QByteArray("12.5") << 12.5;
        // The text becomes 1.234,5, and the comma left over keeps it from being a number as a
        // whole, so the value is 0 and not 1.234.
        QTest::newRow("only the first comma becomes a point") << QByteArray("1,234,5") << 0.0;
        QTest::newRow("empty") << QByteArray("") << 0.0;
        QTest::newRow("exponent") << QByteArray("1,5E2") << 150.0;
        QTest::newRow("negative exponent") << QByteArray("25e-2") << 0.25;
        QTest::newRow("signs") << QByteArray("-3,25") << -3.25;
        // std::from_chars accepts neither a plus sign nor leading spaces, so this row and the next
        // need handling of their own.
        QTest::newRow("plus sign") << QByteArray("+2") << 2.0;
        QTest::newRow("leading spaces") << QByteArray("   4,75") << 4.75;
        // A field counts only if it is a number to its very end; one space after it makes it 0.
        // Spaces in front are skipped, but a tab in front is not.
        QTest::newRow("trailing space") << QByteArray("4,75 ") << 0.0;
        QTest::newRow("leading tab is no space") << QByteArray("\t1") << 0.0;
        QTest::newRow("fraction only") << QByteArray(",5") << 0.5;
        QTest::newRow("point without fraction") << QByteArray("5,") << 5.0;
        QTest::newRow("no digit") << QByteArray(",") << 0.0;
        QTest::newRow("sign only") << QByteArray("-") << 0.0;
        QTest::newRow("exponent without digits") << QByteArray("1e+") << 0.0;
        QTest::newRow("text") << QByteArray("abc") << 0.0;
        QTest::newRow("hexadecimal") << QByteArray("0x10") << 0.0;
        // std::from_chars takes inf and nan as numbers, yet a field must give 0 for them.
        QTest::newRow("infinity") << QByteArray("inf") << 0.0;
        QTest::newRow("not a number") << QByteArray("nan") << 0.0;
        // A value past the range of a double gives 0, not infinity.
        QTest::newRow("too large") << QByteArray("1e999") << 0.0;
        QTest::newRow("line feed inside") << QByteArray("1,5\nb") << 0.0;
    }
    void readNumberField() {
        QFETCH(QByteArray, field);
        QFETCH(double, value);
        // QCOMPARE on doubles is approximate and takes -0 as equal to 0; the exact bits are
        // compared in the next test.
        QCOMPARE(ReadNumberField(View(field)), value);
    }

    // The form the program writes is read on a quicker path; it must give the very double of
    // the whole rule (the text with a point, read by from_chars), sign of zero included, up to
    // and past the path's 15 digits and with every count of decimals.
    void plainNumbersReadAsTheirDecimal() {
        // The fixed seed makes a run repeatable, so a failing field can be met again.
        std::mt19937 random(20270103);
        // Lengths from 1 to 18 fall on both sides of the 15 digit limit, and one sign value in
        // four, the 0, puts a minus in front.
        std::uniform_int_distribution<int> digit(0, 9), length(1, 18), sign(0, 3);
        for (int i = 0; i < 20000; ++i) {
            std::string digits;
            const int n = length(random);
            for (int d = 0; d < n; ++d) digits += static_cast<char>('0' + digit(random));
            // The position runs from 0 to n inclusive, so the separator may also come before the
            // first digit or after the last. With digits 407 and position 1 the field is 4,07 and
            // the reference text 4.07.
            const int at = std::uniform_int_distribution<int>(0, n)(random);
            for (const char separator : {',', '.'}) {
                std::string field = digits, point = digits;
                field.insert(static_cast<std::size_t>(at), 1, separator);
                point.insert(static_cast<std::size_t>(at), 1, '.');
                // One draw decides the sign of both texts, and the comma operator keeps both
                // insertions under the condition; signing only one would make the comparison
                // meaningless.
                if (sign(random) == 0) field.insert(0, 1, '-'), point.insert(0, 1, '-');
                double expected = 0;
                // The reference text always has at least one digit and no plus sign, so the parse
                // succeeds and sets the value.
                std::from_chars(point.data(), point.data() + point.size(), expected);
                const double read = ReadNumberField(field);
                // Comparing bytes tells -0 from 0 and catches a difference in the last bit, which
                // QCOMPARE would let pass.
                QVERIFY2(std::memcmp(&read, &expected, sizeof read) == 0, field.c_str());
            }
        }
        // Reading keeps the sign of a negative zero, although FormatTime does not write one.
        QVERIFY(std::signbit(ReadNumberField("-0,00")));
        // With two separators the text becomes 1.5.2, which is no number as a whole, so a quicker
        // path must not stop at 1.5.
        QCOMPARE(ReadNumberField("1,5.2"), 0.0);
        // Seventeen digits and no separator: beyond the limit of the quicker path, so the general
        // rule has to take over.
        QCOMPARE(ReadNumberField("12345678901234567"), 12345678901234567.0);
    }

    void writerBytes_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("correction");
        QTest::addColumn<double>("practice");
        QTest::addColumn<RecordLayout>("layout");
        QTest::addColumn<QByteArray>("bytes");

        // A basic record is the key, the total and 100 times; the full layout adds the correction
        // and the preliminary task time.
        QByteArray zeros;
        for (int i = 0; i < 100; ++i) zeros += "\t0,00";
        QTest::newRow("full, before any test")
            << QByteArray("5/3/1993") << 0.0 << 0.0 << 0.0 << RecordLayout::Full
            << "5/3/1993\t0,00" + zeros + "\t0,00\t0,00\r\n";
        QTest::newRow("basic, before any test")
            << QByteArray("5/3/1993") << 0.0 << 0.0 << 0.0 << RecordLayout::Basic
            << "5/3/1993\t0,00" + zeros + "\r\n";

        // 100 times 1.5 makes the total 150,00, so the correction and the preliminary task time
        // are not part of it. The correction -12.346 is rounded to -12,35, and the basic layout
        // leaves out both extra values even when they are not zero.
        QByteArray halves;
        for (int i = 0; i < 100; ++i) halves += "\t1,50";
        QTest::newRow("full, 1.5 s for every number")
            << QByteArray("k") << 1.5 << -12.346 << 20.0 << RecordLayout::Full
            << "k\t150,00" + halves + "\t-12,35\t20,00\r\n";
        QTest::newRow("basic, 1.5 s for every number")
            << QByteArray("k") << 1.5 << -12.346 << 20.0 << RecordLayout::Basic
            << "k\t150,00" + halves + "\r\n";
        // An empty key still has its TAB, so the total stays in the second column.
        QTest::newRow("empty key") << QByteArray("") << 0.0 << 0.0 << 0.0 << RecordLayout::Basic
                                   << "\t0,00" + zeros + "\r\n";
    }
    void writerBytes() {
        QFETCH(QByteArray, key);
        QFETCH(double, time);
        QFETCH(double, correction);
        QFETCH(double, practice);
        QFETCH(RecordLayout, layout);
        QFETCH(QByteArray, bytes);
        TTestRun run;
        run.HitTimes.fill(time);
        run.Correction = correction;
        run.PracticeTime = practice;
        QCOMPARE(Bytes(FormatRecord(View(key), run, layout)), bytes);
    }

    void writerAddsTheTotalInIndexOrder() {
        // From entry 0 on: 0.75 + 0.75 + 1e16 rounds to 1e16 + 2, so the total is 2, not 1.5.
        TTestRun run;
        run.HitTimes[0] = 0.75;
        run.HitTimes[1] = 0.75;
        run.HitTimes[2] = 1e16;
        // Taking the large number away again leaves only the rounding error in sight. Adding from
        // the last entry backwards would give 0 + 0.75 + 0.75 = 1,50 instead.
        run.HitTimes[3] = -1e16;
        std::string record = FormatRecord("k", run, RecordLayout::Basic);
        // Also requires 1e16 to be written with all its 17 digits and no exponent. The check stops
        // there because the remaining fields do not bear on the order of adding.
        QVERIFY2(record.starts_with("k\t2,00\t0,75\t0,75\t10000000000000000,00\t"), record.c_str());
    }

    void writerKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("cut to 19 characters")
            << QString("1234567890123456789ABC") << QByteArray("1234567890123456789");
        // Each of these 21 characters takes two bytes in UTF-8. The limit counts characters, so 19
        // remain, one byte each in the file; cutting the UTF-8 at 19 bytes would split the tenth
        // character.
        QTest::newRow("19 accented characters")
            << QString(21, QChar(0xF1)) << QByteArray(19, char(0xF1));
        // Left in the key, a tab would shift every later field, a CR would end the line early and
        // byte 26 would end the listing.
        QTest::newRow("tab, CR, LF and byte 26 become spaces") << QString(
                                                                      "a\tb\rc\nd\x1A"
                                                                      "e")
                                                               << QByteArray("a b c d e");
        QTest::newRow("Windows-1252") << QString::fromUtf8("José €5 “x”")
                                      << QByteArray(
                                             "Jos\xE9 \x80"
                                             "5 \x93x\x94");
        QTest::newRow("characters Windows-1252 lacks")
            << QString::fromUtf8("日本ß") << QByteArray("??\xDF");
    }
    void writerKey() {
        QFETCH(QString, key);
        QFETCH(QByteArray, written);
        // Kept in a local variable because View only points into it.
        QByteArray utf8 = key.toUtf8();
        std::string record = FormatRecord(View(utf8), TTestRun{}, RecordLayout::Full);
        // The first TAB marks the end of the key, since tabs within the key have become spaces.
        QCOMPARE(Bytes(record.substr(0, record.find('\t'))), written);
        // 103 TABs stand before the total, the 100 times, the correction and the preliminary task
        // time. A tab surviving in the key would raise the count.
        QCOMPARE(std::count(record.begin(), record.end(), '\t'), 103);
        QVERIFY(record.ends_with("\t0,00\r\n"));
    }

    void listing_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("zero bytes") << QByteArray() << QStringList();
        QTest::newRow("records") << Line("5/3/1993", Times()) + Line("ab", Times())
                                 << QStringList{"5/3/1993", "ab"};
        // An empty line yields an empty text instead of being skipped, so positions in the list
        // agree with the record number k that the reader counts.
        QTest::newRow("empty line keeps its place")
            << Line("a", Times()) + "\r\n" + Line("b", Times()) << QStringList{"a", "", "b"};
        QTest::newRow("empty key") << Line("", Times()) << QStringList{""};
        QTest::newRow("foreign line by its first 19 characters")
            << QByteArray("This is not a record at all\r\nx")
            << QStringList{"This is not a recor", "x"};
        QTest::newRow("line longer than 255 characters") << QByteArray(300, 'y') + "\tz\r\nnext\r\n"
                                                         << QStringList{QString(19, 'y'), "next"};
        QTest::newRow("cut at a control character") << QByteArray(
                                                           "ab\x01"
                                                           "cd\r\n")
                                                    << QStringList{"ab"};
        // Byte 26 at the start of a line adds no entry, not even an empty one.
        QTest::newRow("byte 26 after the last line")
            << Line("a", Times()) + Line("b", Times()) + "\x1A" << QStringList{"a", "b"};
        QTest::newRow("byte 26 hides what follows")
            << Line("a", Times()) + "\x1A" + Line("b", Times()) << QStringList{"a"};
        // The part of the line before byte 26 is still listed, and the lines after it are not.
        QTest::newRow("byte 26 within a line ends the text") << QByteArray(
                                                                    "abc\x1A"
                                                                    "def\r\nghi\r\n")
                                                             << QStringList{"abc"};
        // LF alone does not end a line, so the whole file is one line, and its text stops at the
        // first TAB.
        QTest::newRow("LF-only line ends make one line")
            << QByteArray("a\t1\nb\t2\nc\t3\n") << QStringList{"a"};
        QTest::newRow("CR alone ends a line") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("last line without line end")
            << QByteArray("a\t1\r\nb\t2") << QStringList{"a", "b"};
        QTest::newRow("Windows-1252 key") << Line("Jos\xE9", Times()) << QStringList{"José"};
    }
    void listing() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, texts);
        QStringList listed;
        for (const std::string& text : ListRecordTexts(View(file)))
            listed << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        QCOMPARE(listed, texts);

        // The same bytes fed in small pieces, as a file is read.
        for (std::size_t size : kPieceSizes) {
            // A fresh lister for each piece size, since it carries the unfinished line from one
            // Feed to the next.
            RecordLister lister;
            for (std::size_t pos = 0; pos < View(file).size(); pos += size) {
                // A false from Feed stops the feeding, and Finish must still give the whole list.
                // With zero bytes the loop does not run at all, and Finish must then give an empty
                // list.
                if (!lister.Feed(View(file).substr(pos, size))) break;
            }
            QCOMPARE(lister.Finish(), ListRecordTexts(View(file)));
        }
    }

    void reading_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("k");
        QTest::addColumn<RecordLayout>("layout");
        QTest::addColumn<QList<double>>("expected");
        const auto full = RecordLayout::Full;
        const auto basic = RecordLayout::Basic;
        // Gives a correction of 2.5 and a preliminary task time of 11.25, both different from the
        // old 8 and 9 and from the 0 of a reset.
        const QByteArray fullRecord = Line("f", Times({"2,5", "11,25"}));
        const QByteArray basicRecord = Line("b", Times());

        QTest::newRow("full record, full layout")
            << fullRecord << 0 << full << Expect(AllTimes(), 2.5, 11.25);
        QTest::newRow("full record, basic layout drops 102 and 103")
            << fullRecord << 0 << basic << Expect(AllTimes(), kOldCorrection, kOldPractice);
        // The layout asked for decides, not the one the record was written in: under the full
        // layout missing fields 102 and 103 become 0, while under the basic layout the old values
        // stay.
        QTest::newRow("basic record, full layout resets the correction")
            << basicRecord << 0 << full << Expect(AllTimes(), 0, 0);
        QTest::newRow("basic record, basic layout")
            << basicRecord << 0 << basic << Expect(AllTimes(), kOldCorrection, kOldPractice);
        QTest::newRow("fields after the last one are dropped")
            << Line("f", Times({"1", "2", "3", "4"})) << 0 << full << Expect(AllTimes(), 1, 2);
        // A field that is present but empty or unreadable sets its time to 0, whereas the 94 times
        // without any field keep the old 7.
        QTest::newRow("numbers of every form")
            << Line("n", {"12,5", "12.5", "1,234,5", "", "1,5E2", "x"}) << 0 << full
            << Expect({{0, 12.5}, {1, 12.5}, {2, 0}, {3, 0}, {4, 150}, {5, 0}}, 0, 0);
        QTest::newRow("line without TAB, full")
            << QByteArray("only a key\r\n") << 0 << full << Expect({}, 0, 0);
        QTest::newRow("line without TAB, basic") << QByteArray("only a key\r\n") << 0 << basic
                                                 << Expect({}, kOldCorrection, kOldPractice);
        // The empty line counts as record 1, so the line with key c is record 2.
        QTest::newRow("record k after others")
            << Line("a", {"1"}) + "\r\n" + Line("c", {"3", "4"}) << 2 << basic
            << Expect({{0, 3}, {1, 4}}, kOldCorrection, kOldPractice);
        QTest::newRow("line longer than 255 characters read in full")
            << QByteArray(300, 'k') + "\t0\t1,25\t2,5\r\n"
            << 0 << full << Expect({{0, 1.25}, {1, 2.5}}, 0, 0);
        // The first field is 254 zeros and a 1; the 1 is character 255 and is dropped, so the
        // value is 0. The second is 250 zeros and a 2, 251 characters, so its 2 is kept.
        QTest::newRow("a field keeps its first 254 characters")
            << QByteArray("k\t0\t") + QByteArray(254, '0') + "1\t" + QByteArray(250, '0') + "2\r\n"
            << 0 << basic << Expect({{0, 0}, {1, 2}}, kOldCorrection, kOldPractice);
        QTest::newRow("byte 26 before the record hides it")
            << Line("a", {"1"}) + "\x1A" + Line("b", {"2"}) << 1 << full << Expect({}, 0, 0);
        QTest::newRow("byte 26 after the record")
            << Line("a", {"1", "2"}) + "\x1A" << 0 << full << Expect({{0, 1}, {1, 2}}, 0, 0);
        // Unlike the lister, the reader goes on past a byte 26 inside the wanted line: that field
        // is no number and gives 0, and the 2 and 3 after it are still read.
        QTest::newRow("byte 26 within the record's line is part of its field")
            << QByteArray("a\t0\t1\x1A\t2\t3\r\n") << 0 << basic
            << Expect({{0, 0}, {1, 2}, {2, 3}}, kOldCorrection, kOldPractice);
        // The fields after the total's place are 1 LF b, then 0, then 2 LF. A line feed inside a
        // field makes it unreadable, so all three times become 0.
        QTest::newRow("LF-only file is one line")
            << QByteArray("a\t0\t1\nb\t0\t2\n") << 0 << basic
            << Expect({{0, 0}, {1, 0}, {2, 0}}, kOldCorrection, kOldPractice);
        QTest::newRow("LF-only file has no second line")
            << QByteArray("a\t0\t1\nb\t0\t2\n") << 1 << full << Expect({}, 0, 0);
        QTest::newRow("CR alone ends a line") << QByteArray("a\t0\t1\rb\t0\t2\r") << 1 << basic
                                              << Expect({{0, 2}}, kOldCorrection, kOldPractice);
        QTest::newRow("last line without line end")
            << QByteArray("a\t0\t1\r\nb\t0\t3\t4") << 1 << full << Expect({{0, 3}, {1, 4}}, 0, 0);
        // The TAB opens one more field, which is empty, so the second time becomes 0 instead of
        // keeping its 7.
        QTest::newRow("ends right after a TAB")
            << QByteArray("a\t0\t3\t") << 0 << basic
            << Expect({{0, 3}, {1, 0}}, kOldCorrection, kOldPractice);
        // A record that does not exist leaves the times alone, but the full layout still resets
        // the correction and the preliminary task time.
        QTest::newRow("beyond the last line") << basicRecord << 1 << full << Expect({}, 0, 0);
        QTest::newRow("zero bytes") << QByteArray() << 0 << full << Expect({}, 0, 0);
        // A negative k, unlike one past the end, skips even the reset of the full layout.
        QTest::newRow("negative k changes nothing")
            << basicRecord << -1 << full << Expect({}, kOldCorrection, kOldPractice);
    }
    void reading() {
        QFETCH(QByteArray, file);
        QFETCH(int, k);
        QFETCH(RecordLayout, layout);
        QFETCH(QList<double>, expected);
        TTestRun run = OldRun();
        // 42 is a marker: reading a record must not touch NextNumber.
        run.NextNumber = 42;
        ReadRecord(View(file), k, run, layout);
        QCOMPARE(Snapshot(run), expected);
        QCOMPARE(run.NextNumber, std::int16_t(42));

        // The same bytes fed in small pieces, as a file is read.
        for (std::size_t size : kPieceSizes) {
            TTestRun pieces = OldRun();
            // The reader is tied to one record number and one layout, so each pass needs a new one
            // along with a run restored to the old values.
            RecordReader reader(k, layout, pieces);
            for (std::size_t pos = 0; pos < View(file).size(); pos += size) {
                if (!reader.Feed(View(file).substr(pos, size))) break;
            }
            // Results are compared only after Finish. A last line without a line end is complete
            // only at this point, as no later byte can close it.
            reader.Finish(pieces);
            QCOMPARE(Snapshot(pieces), expected);
        }
    }

    void writtenRecordReadsBack() {
        TTestRun written;
        // Quarters fit in two decimals exactly, from 0,00 up to 24,75, so the round trip can be
        // compared without loss.
        for (int n = 0; n < 100; ++n) written.HitTimes[n] = n * 0.25;
        written.Correction = -3.5;
        written.PracticeTime = 12.75;
        QByteArray file = Bytes(FormatRecord("José", written, RecordLayout::Full));
        // A basic record follows the full one: the reader must stop at the end of record 0, and
        // the lister must cope with both layouts in one file.
        file += Bytes(FormatRecord("x", TTestRun{}, RecordLayout::Basic));
        TTestRun read = OldRun();
        ReadRecord(View(file), 0, read, RecordLayout::Full);
        QCOMPARE(Snapshot(read), Snapshot(written));
        QCOMPARE(ListRecordTexts(View(file)), (std::vector<std::string>{"José", "x"}));
    }

    void windows1252_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << QByteArray("abc 1/2") << QByteArray("abc 1/2");
        QTest::newRow("Latin-1") << QByteArray("José Peña ¿?")
                                 << QByteArray(
                                        "Jos\xE9 Pe\xF1"
                                        "a \xBF?");
        // Covers the 27 characters of this range. Bytes 81, 8D, 8F, 90 and 9D have none and are
        // left to the test of every byte.
        QTest::newRow("0x80..0x9F") << QByteArray("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ")
                                    << QByteArray(
                                           "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B"
                                           "\x8C\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99"
                                           "\x9A\x9B\x9C\x9E\x9F");
    }
    void windows1252() {
        QFETCH(QByteArray, utf8);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Bytes(Utf8ToWindows1252(View(utf8))), bytes);
        QCOMPARE(Bytes(Windows1252ToUtf8(View(bytes))), utf8);
    }

    // Bytes without a character of their own must survive too: each of the 256 becomes exactly one
    // UTF-16 unit and returns as the same byte.
    void windows1252EveryByteSurvives() {
        std::string all;
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
        std::string utf8 = Windows1252ToUtf8(all);
        QCOMPARE(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).size(), 256);
        QCOMPARE(Utf8ToWindows1252(utf8), all);
    }

    void windows1252Unmappable_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CJK") << QByteArray("日本") << QByteArray("??");
        QTest::newRow("outside the BMP") << QByteArray("a😀b") << QByteArray("a?b");
        // This is U+0080. Byte 80 already belongs to the euro sign, so passing the code through
        // unchanged would turn a control into a euro.
        QTest::newRow("a C1 control that has a character")
            << QByteArray("\xC2\x80") << QByteArray("?");
        // A sequence cut short gives one question mark, and a well-formed character outside the
        // code page also gives one, however many bytes it takes.
        QTest::newRow("truncated sequence") << QByteArray("a\xC3") << QByteArray("a?");
        QTest::newRow("stray continuation bytes") << QByteArray("\x80\xBFz") << QByteArray("??z");
        // Malformed sequences are replaced byte by byte: two marks for this overlong form, three
        // for the surrogate in the next row.
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QByteArray("??");
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("???");
    }
    void windows1252Unmappable() {
        QFETCH(QByteArray, utf8);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Bytes(Utf8ToWindows1252(View(utf8))), bytes);
    }

    void ioErrorText_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << QString::fromUtf8("Número de función no válido");
        QTest::newRow("2") << 2 << QString("Fichero no encontrado");
        QTest::newRow("3") << 3 << QString("Trayectoria no encontrada");
        QTest::newRow("4") << 4 << QString("Demasiados ficheros abiertos");
        QTest::newRow("100") << 100 << QString("Error de lectura en el disco");
        // Codes without a text of their own show the number right-aligned in four places after a
        // space, hence four spaces before 5 and two before 101. A longer number such as 12345 is
        // not cut.
        QTest::newRow("5") << 5 << QString::fromUtf8("Error número    5");
        QTest::newRow("101") << 101 << QString::fromUtf8("Error número  101");
        QTest::newRow("152") << 152 << QString::fromUtf8("Error número  152");
        QTest::newRow("wider than 4") << 12345 << QString::fromUtf8("Error número 12345");
    }
    void ioErrorText() {
        QFETCH(int, code);
        QFETCH(QString, text);
        // fromStdString decodes UTF-8, so the error text has to be UTF-8 and not in the code page
        // of the results file.
        QCOMPARE(QString::fromStdString(IoErrorText(code)), text);
    }
};

// Runs without a graphical application, so no display is needed. The include after it brings in
// the meta-object code that Q_OBJECT needs for a class declared in a source file.
QTEST_GUILESS_MAIN(TestResultsFormat)
#include "tst_results_format.moc"
