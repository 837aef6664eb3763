// The reader that goes on from record to record, as the report reads a file: in pieces of any
// size, every record is what the record chooser lists and what reading that one record by its
// position gives, with the text of each field as the line holds it.

#include <QtTest>
#include <cmath>
#include <limits>
#include <random>

#include "engine/test_run.h"
#include "report/hundredths.h"
#include "report/plain_number.h"
#include "report_fixture.h"
#include "storage/results_format.h"

using namespace reporttest;

namespace {

// A number as the program writes it, told one character at a time.
bool PlainField(std::string_view field) {
    std::size_t i = !field.empty() && field[0] == '-' ? 1 : 0, digits = 0, separators = 0;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == ',' || c == '.')
            ++separators;
        else
            return false;
    }
    return digits > 0 && separators <= 1;
}

std::string_view View(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

struct Heard {
    int position = 0;
    QList<QByteArray> fields;
    QList<double> values;
};

QList<double> Values(const TTestRun& run) {
    QList<double> values(run.HitTimes.begin(), run.HitTimes.end());
    return values << run.Correction << run.PracticeTime;
}

class Collector final : public RecordSink {
  public:
    explicit Collector(int stopAfter = -1) : stopAfter_(stopAfter) {}
    bool RecordEnd(const RecordReader& reader) override {
        Heard record;
        record.position = reader.Position();
        for (int i = 0; i < reader.FieldCount(); ++i) {
            const std::string_view text = reader.FieldText(i);
            record.fields << QByteArray(text.data(), static_cast<qsizetype>(text.size()));
        }
        TTestRun run;
        reader.Values(run);
        record.values = Values(run);
        heard << record;
        return record.position != stopAfter_;
    }
    QList<Heard> heard;

  private:
    int stopAfter_;
};

// What a start from a run state that is not empty looks like after a record is read.
TTestRun StartValues() {
    TTestRun run;
    run.HitTimes.fill(7);
    run.Correction = 8;
    run.PracticeTime = 9;
    return run;
}

}  // namespace

class RecordWalkTest : public QObject {
    Q_OBJECT

  private slots:
    // The number fields of a line told all at once, 64 bytes at a time, agree with each field
    // told alone: lines of random fields, plain and not, that cross the 64-byte words at every
    // place, a field's fault (no digit, two separators, a "-" inside, an empty field, another
    // character) anywhere in them, with the line's following bytes not part of it.
    // A time in hundredths is rounded half away from zero, as std::round rounds, and held at
    // ±10^15 hundredths: times as files hold them, the halves between two hundredths, either
    // side of a half by one step of the double, and values near the bound and past it. The
    // reference rounds to the nearest and then settles the exact halves itself: MinGW's
    // std::round takes 0.49999999999999994 up to 1.
    void hundredthsRoundedAsStdRound() {
        constexpr double kBound = 1e15;
        const auto expected = [&](double seconds) -> Hundredths {
            const double product = seconds * 100;
            double scaled = std::nearbyint(product);
            if (std::fabs(product - std::trunc(product)) == 0.5)
                scaled = std::trunc(product) + std::copysign(1.0, product);
            if (std::isnan(scaled)) return 0;
            return static_cast<Hundredths>(std::clamp(scaled, -kBound, kBound));
        };
        std::vector<double> times = {0.0,
                                     -0.0,
                                     0.005,
                                     -0.005,
                                     0.004999999999999999,
                                     2.675,
                                     1.005,
                                     -1.005,
                                     kBound / 100,
                                     -kBound / 100,
                                     std::nextafter(kBound / 100, 0.0),
                                     (kBound - 0.5) / 100,
                                     1e300,
                                     -1e300,
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN()};
        std::mt19937 random(20270103);
        std::uniform_int_distribution<long long> cents(-1'000'000, 1'000'000);
        std::uniform_real_distribution<double> wide(-2e13, 2e13);
        for (int i = 0; i < 20000; ++i) {
            const double half = (static_cast<double>(cents(random)) + 0.5) / 100;
            times.insert(times.end(),
                         {static_cast<double>(cents(random)) / 100, half,
                          std::nextafter(half, 1e300), std::nextafter(half, -1e300), wide(random)});
        }
        for (double t : times) {
            QVERIFY2(ToHundredths(t) == expected(t), QByteArray::number(t, 'g', 17).constData());
        }
    }

    void numberFieldsAtOnce() {
        const std::vector<std::string> pieces = {
            "5", "0,00",  "271,32", "-1,95", "12.5", ",5", "5,", "123456789012345678", "0", "", "-",
            ",", "1,2,3", "--1",    "1-",    "x",    " 1", "1\n"};
        std::mt19937 random(20270103);
        std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1), count(1, 60);
        std::uniform_int_distribution<int> plainOnly(0, 2);
        int plainLines = 0, otherLines = 0;
        for (int i = 0; i < 20000; ++i) {
            const bool plain = plainOnly(random) != 0;
            std::string line;
            bool expected = true;
            const std::size_t n = count(random);
            for (std::size_t f = 0; f < n; ++f) {
                std::string field = pieces[piece(random)];
                if (plain && !PlainField(field)) field = "3,14";
                expected = expected && PlainField(field);
                line += (f == 0 ? "" : "\t") + field;
            }
            (expected ? plainLines : otherLines)++;
            // What follows the span in memory is a digit: it must not count as the last field's.
            const std::string bytes = line + "7\t";
            QVERIFY2(AllPlainNumbers(std::string_view(bytes.data(), line.size())) == expected,
                     line.c_str());
        }
        QVERIFY(plainLines > 1000 && otherLines > 1000);
        QVERIFY(!AllPlainNumbers(""));
    }

    void walk_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("layout");
        const QByteArray fixture = FixtureBytes();
        QTest::newRow("fixture, full") << fixture << int(RecordLayout::Full);
        QTest::newRow("fixture, basic") << fixture << int(RecordLayout::Basic);
        QTest::newRow("last line without line end")
            << QByteArray("a\t1,00\t2,00\r\nb\t3,00\t4,5") << int(RecordLayout::Full);
        QTest::newRow("byte 26 inside a record's line")
            << QByteArray("a\t1,00\r\nb\t2\x1A,5\t3\r\nc\t4\r\n") << int(RecordLayout::Full);
        QTest::newRow("byte 26 right after a line end") << QByteArray(
                                                               "a\t1,00\r\n\x1A"
                                                               "b\t2\r\n")
                                                        << int(RecordLayout::Full);
        QTest::newRow("CR without LF, LF alone, empty lines")
            << QByteArray("a\t1\rb\t2\n3\r\n\r\n\r\nc\t4\r\n") << int(RecordLayout::Full);
        QTest::newRow("a field longer than 254 characters")
            << QByteArray("k\t") + QByteArray(300, '5') + "\t1,25\r\nz\t2\r\n"
            << int(RecordLayout::Full);
        QTest::newRow("empty file") << QByteArray() << int(RecordLayout::Full);
    }

    void walk() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, layout);
        const auto recordLayout = static_cast<RecordLayout>(layout);
        const std::vector<std::string> listed = ListRecordTexts(View(bytes));
        for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                  std::size_t{64}, std::size_t{1} << 20}) {
            Collector collector;
            RecordReader reader(0, recordLayout, StartValues(), collector);
            for (std::size_t at = 0; at < std::size_t(bytes.size()); at += piece) {
                if (!reader.Feed(View(bytes).substr(at, piece))) break;
            }
            TTestRun last;
            reader.Finish(last);

            const QByteArray name = "pieces of " + QByteArray::number(qulonglong(piece));
            QVERIFY2(collector.heard.size() == int(listed.size()), name);
            for (const Heard& record : collector.heard) {
                const auto k = record.position;
                // The values: those of reading record k alone from the same start.
                TTestRun alone = StartValues();
                ReadRecord(View(bytes), k, alone, recordLayout);
                QVERIFY2(record.values == Values(alone), name + " record " + QByteArray::number(k));
                // The fields: the line's text split at its TABs, each cut at 254 characters.
                QList<QByteArray> lines;
                for (const QByteArray& line : bytes.split('\r')) lines << line;
                QByteArray line = lines.value(k);
                if (k > 0 && line.startsWith('\n')) line.remove(0, 1);
                QList<QByteArray> fields = line.split('\t');
                for (QByteArray& field : fields) field.truncate(254);
                QVERIFY2(record.fields == fields, name + " record " + QByteArray::number(k));
            }
            for (int i = 0; i < collector.heard.size(); ++i)
                QCOMPARE(collector.heard[i].position, i);
        }
    }

    // From record k on, and only as long as the sink wants more.
    void startAndStop() {
        const QByteArray bytes = FixtureBytes();
        Collector collector(6);
        RecordReader reader(4, RecordLayout::Full, TTestRun{}, collector, false);
        reader.Feed(View(bytes));
        TTestRun last;
        reader.Finish(last);
        QCOMPARE(collector.heard.size(), 3);
        QCOMPARE(collector.heard.first().position, 4);
        QCOMPARE(collector.heard.last().position, 6);
        QCOMPARE(collector.heard.first().fields, QList<QByteArray>{""});
        // Without numbers read, the values stay the start values.
        QCOMPARE(collector.heard.last().values, Values(TTestRun{}));
        QCOMPARE(collector.heard[1].fields.first(), QByteArray("N\xFA\xF1"
                                                               "ez"));
    }
};

QTEST_GUILESS_MAIN(RecordWalkTest)
#include "tst_record_walk.moc"
