// What the sound tests rely on, without a server: the beep's file read as the program reads it,
// and the onsets and metronome beats found in a recording put together from it.
#include <QFile>
#include <QtTest>

#include "beep_onsets.h"
#include "platform/sound/audio_wav.h"
#include "platform/sound/beep_sound.h"

namespace {

// Builds a whole WAV file in memory: a 44-byte header for 16-bit samples at 8000 frames a second,
// then the data as given, so for two channels the values must already be interleaved. The channel
// count and the format code are written as passed, unchecked, which lets a row ask for a file that
// the parser has to refuse.
std::string wavBytes(int channels, int format, const std::vector<std::int16_t>& data) {
    // Appends the low n bytes of v, least significant first: 8000 (0x1F40) in 4 bytes becomes 40
    // 1F 00 00.
    auto le = [](std::string& s, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(v >> (8 * i) & 0xff));
    };
    std::string s = "RIFF";
    // The RIFF size counts what follows this field: 36 more bytes of header and the data, so 44
    // for four samples.
    le(s, 36 + 2 * data.size(), 4);
    s += "WAVEfmt ";
    le(s, 16, 4);
    le(s, format, 2);
    le(s, channels, 2);
    le(s, 8000, 4);
    le(s, 8000 * 2 * channels, 4);
    le(s, 2 * channels, 2);
    le(s, 16, 2);
    s += "data";
    le(s, 2 * data.size(), 4);
    for (std::int16_t v : data) le(s, static_cast<std::uint16_t>(v), 2);
    return s;
}

// The beep's file in the resources.
AudioClip BeepFile() {
    QFile file(QStringLiteral(VADOV_BEEP_WAV));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    return ParseWav(std::string_view(bytes.constData(), bytes.size()));
}

// The program's beep at the recording's rate (each sample twice: 22050 to 44100 per second).
std::vector<std::int16_t> beepAt44100() {
    // Doubling gives the right pitch and length only while the clip's rate is 22050, which
    // theProgramsBeep checks.
    const AudioClip clip = BeepSound();
    std::vector<std::int16_t> out;
    for (std::int16_t v : clip.samples) out.insert(out.end(), {v, v});
    return out;
}

// A recording of `seconds` with the beep started at each of `starts`; a start while the last
// beep sounds cuts it off, as the output does. Faint noise throughout.
std::vector<std::int16_t> recording(double seconds, const std::vector<double>& starts) {
    const std::vector<std::int16_t> beep = beepAt44100();
    std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * 44100));
    // The noise is the same in every run and stays within -30 to 30, since the remainder lies
    // between 0 and 60.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(i * 7919 % 61) - 30;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const auto from = static_cast<std::size_t>(starts[k] * 44100);
        // The starts must be in rising order: each beep ends where the next begins, the last at
        // the end of the recording. With starts 0.1 and 0.13 the first beep gets about 1323
        // samples.
        const std::size_t to =
            k + 1 < starts.size() ? static_cast<std::size_t>(starts[k + 1] * 44100) : out.size();
        // The beep replaces the noise instead of being added to it, and one that would run past
        // the end of the recording is cut there.
        for (std::size_t i = 0; i < beep.size() && from + i < std::min(to, out.size()); ++i)
            out[from + i] = beep[i];
    }
    return out;
}

}  // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data has set up; the
// other slots run once.
class BeepAnalysisTest : public QObject {
    Q_OBJECT

  private slots:
    void parseWav_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("first");
        const std::vector<std::int16_t> data{100, 300, -200, -400};
        auto bytes = [](const std::string& s) { return QByteArray(s.data(), s.size()); };
        QTest::newRow("mono") << bytes(wavBytes(1, 1, data)) << 4 << 100;
        // The four values make two frames, and the first mixes to (100 + 300) / 2 = 200.
        QTest::newRow("stereo, mixed down") << bytes(wavBytes(2, 1, data)) << 2 << 200;
        QTest::newRow("not PCM") << bytes(wavBytes(1, 3, data)) << 0 << 0;
        // The whole file has 52 bytes. Without the last two the header still promises 8 bytes of
        // data, and the expected result is no samples at all, not the three that are left.
        QTest::newRow("cut short") << bytes(wavBytes(1, 1, data)).left(50) << 0 << 0;
        QTest::newRow("not a WAVE file") << QByteArray("RIFF....AVI LIST") << 0 << 0;
    }
    void parseWav() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, frames);
        QFETCH(int, first);
        const AudioClip clip = ParseWav(std::string_view(bytes.constData(), bytes.size()));
        QCOMPARE(int(clip.samples.size()), frames);
        // A refused file has no first sample to look at.
        if (frames > 0) {
            QCOMPARE(int(clip.rate), 8000);
            QCOMPARE(int(clip.samples[0]), first);
        }
    }

    // The beep built into the program is the one in the resources, at least 50 ms long.
    void theProgramsBeep() {
        const AudioClip file = BeepFile();
        const AudioClip built = BeepSound();
        QCOMPARE(built.rate, 22050u);
        QCOMPARE(built.rate, file.rate);
        QVERIFY(built.samples == file.samples);
        // A twentieth of the rate is 1102 samples after integer division.
        QVERIFY(built.samples.size() > built.rate / 20);
    }

    // The beep lasts about 70 ms, so a start 65 ms after another falls in its last few
    // milliseconds, and one 71 ms after it just past its end.
    void onsets_data() {
        QTest::addColumn<std::vector<double>>("starts");
        QTest::newRow("apart") << std::vector<double>{0.1, 0.3, 0.5};
        QTest::newRow("a restart 30 ms into the last") << std::vector<double>{0.1, 0.13, 0.4};
        QTest::newRow("a restart in its fade-out") << std::vector<double>{0.1, 0.165};
        QTest::newRow("back to back") << std::vector<double>{0.1, 0.171, 0.242};
    }
    void onsets() {
        QFETCH(std::vector<double>, starts);
        const std::vector<double> found = FindBeepOnsets(recording(0.7, starts), 44100);
        // A failed QCOMPARE leaves the slot, so the loop below never reads past the end of found.
        QCOMPARE(found.size(), starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i)
            QVERIFY2(std::abs(found[i] - starts[i]) < 0.001, qPrintable(QString::number(found[i])));
    }

    void silenceHasNoOnsets() { QVERIFY(FindBeepOnsets(recording(0.5, {}), 44100).empty()); }

    void metronome_data() {
        QTest::addColumn<std::vector<double>>("starts");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("beats");
        QTest::addColumn<int>("gaps");
        QTest::addColumn<int>("offPlace");
        QTest::addColumn<std::vector<double>>("others");
        QTest::addColumn<double>("longestSpacing");
        // With a period of 0.2 s the beat at 0.85 is missing, and 0.55 and 1.13 fit no beat's
        // place.
        QTest::newRow("one beat missing, two presses between")
            << std::vector<double>{0.05, 0.25, 0.45, 0.55, 0.65, 1.05, 1.13, 1.25} << 1.4 << 6 << 1
            << 0 << std::vector<double>{0.55, 1.13} << 0.2;
        // The server, loaded, starts a beat late: it is still a beat, and its spacing shows it.
        QTest::newRow("from one beat on, 8 ms later")
            << std::vector<double>{0.05, 0.25, 0.458, 0.658, 0.858, 1.058} << 1.3 << 6 << 0 << 1
            << std::vector<double>{} << 0.208;
        // The next beat is back on the first grid, so the spacings run 0.2, 0.208, 0.192, 0.2, and
        // just one beat counts as off its place.
        QTest::newRow("one beat 8 ms late") << std::vector<double>{0.05, 0.25, 0.458, 0.65, 0.85}
                                            << 1.1 << 5 << 0 << 1 << std::vector<double>{} << 0.208;
        // No later beat follows here to show whether the grid has moved; the beep must count as a
        // beat all the same.
        QTest::newRow("the last beat 8 ms late")
            << std::vector<double>{0.05, 0.25, 0.45, 0.658} << 0.9 << 4 << 0 << 1
            << std::vector<double>{} << 0.208;
        // Too far off its place for a late beat, with no beat on the place either.
        QTest::newRow("a beep 30 ms after a missing beat")
            << std::vector<double>{0.05, 0.25, 0.45, 0.68, 0.85, 1.05} << 1.2 << 5 << 1 << 0
            << std::vector<double>{0.68} << 0.2;
    }
    void metronome() {
        QFETCH(std::vector<double>, starts);
        QFETCH(double, seconds);
        QFETCH(int, beats);
        QFETCH(int, gaps);
        QFETCH(int, offPlace);
        QFETCH(std::vector<double>, others);
        QFETCH(double, longestSpacing);
        const MetronomeSplit split =
            SplitMetronome(FindBeepOnsets(recording(seconds, starts), 44100), 0.2);
        QCOMPARE(int(split.beats.size()), beats);
        QCOMPARE(split.gaps, gaps);
        QCOMPARE(split.offPlace, offPlace);
        QCOMPARE(split.others.size(), others.size());
        for (std::size_t i = 0; i < others.size(); ++i)
            QVERIFY2(std::abs(split.others[i] - others[i]) < 0.001, qPrintable(QString::number(i)));
        // Neighbouring beats give one spacing fewer than there are beats, and the stretch across a
        // gap is left out: 6 beats with 1 gap give 4 spacings.
        QCOMPARE(int(split.spacings.size()), beats - 1 - gaps);
        QVERIFY(std::abs(Median(split.spacings) - 0.2) < 0.001);
        // The largest spacing shows a single late beat, which the median above hides.
        QVERIFY(std::abs(Percentile(split.spacings, 1.0) - longestSpacing) < 0.001);
    }
};

// Needs no display: the application object is a QCoreApplication.
QTEST_GUILESS_MAIN(BeepAnalysisTest)
#include "tst_beep_analysis.moc"
