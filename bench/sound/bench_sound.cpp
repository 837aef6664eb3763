// The beep as heard, with a real sound server as the reference (bench/run-all starts PulseAudio
// with a null sink; its monitor is recorded here, and every onset found in the recording is set
// on the same steady clock as the moments the beeps were asked for).
//
//   candidates: the two ways of playing the beep that were weighed, each asked for a beep at
//     irregular moments 150-250 ms apart: the platform's PulseOutput (PulseAudio's asynchronous
//     API, the clip written over the stream's read position) and Qt Multimedia's QAudioSink in
//     push mode (opened once; the clip written per beep, and stopped and started again first
//     when a beep must cut off the last). Latency = onset - call. Then pairs of beeps 25 ms
//     apart: a second onset 25 ms after the first is a restart, 70 ms (the clip's length) a
//     queue.
//   press: whole tests in the full edition's main window with the metronome at 200 ms, presses
//     on cells at irregular moments, handed to the window system interface through the event
//     queue; latency = onset of the press's beep - the moment the press was posted. Also the
//     metronome's spacing and spread in the same recording.
//
//   metronome: whole tests of a quarter of that time with the metronome alone at 250 ms, each
//     after a second with no sound: how late the first call and the first beat come, each
//     beat's distance from its place (a whole number of periods after the test's start), and
//     the spacing, the first gap included.
//
// Usage: bench_sound [seconds per figure [metronome]]   (default 20; the second argument runs
// the metronome alone; needs PULSE_SERVER and a display)
#include <QAbstractButton>
#include <QApplication>
#include <QAudioSink>
#include <QMediaDevices>
#include <QRandomGenerator>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "app/main_window.h"
#include "app/vadov_app.h"
#include "beep_onsets.h"
#include "bench/common/beep_latency.h"
#include "bench/common/bench_main_window.h"
#include "editions/full_edition.h"
#include "engine/grid_dialog.h"
#include "engine/test_events.h"
#include "engine/test_run.h"
#include "monitor_recorder.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/sound/beep.h"
#include "platform/sound/beep_sound.h"
#include "platform/sound/pulse_output_posix.h"
#include "resources/dialog_ids.h"
#include "resources/main_dialog_ids.h"

namespace {

const char* kMonitor = "vadov_null.monitor";

// Runs the event loop for `seconds`, to the millisecond.
void Wait(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    loop.exec();
}

// The metronome's beats as heard: each call's onset (the first from 2 ms before the call up to
// 100 ms after it, on the steady clock: `at`, 0 when none or when another beep, of `others`,
// was asked for within 20 ms of it; and in the recording's own time:
// `heard`, set on the steady clock), and the spacing between consecutive heard beats, the first
// gap (between the first beat and the second) included. The spacing and the places are taken in
// the recording's time, which is the server's placing of the sound to the sample (the steady
// clock's moments carry the 2 ms grain of the recording's fragments), set on the steady clock
// by the line that fits every onset's two times: the server's sample clock runs a little fast or
// slow against it (0.2 % here), which over a test would move the later beats by milliseconds.
struct HeardBeats {
    std::vector<double> at, heard;
    std::vector<double> spacings;
    double firstGap = 0;
    std::size_t count = 0;
};

HeardBeats HearBeats(const std::vector<double>& calls, const Onsets& onsets, double period,
                     const std::vector<double>& others = {}) {
    HeardBeats beats;
    const std::size_t n = onsets.at.size();
    double mh = 0, ma = 0;
    for (std::size_t i = 0; i < n; ++i) mh += onsets.heard[i] / n, ma += onsets.at[i] / n;
    double shh = 0, sha = 0;
    for (std::size_t i = 0; i < n; ++i) {
        shh += (onsets.heard[i] - mh) * (onsets.heard[i] - mh);
        sha += (onsets.heard[i] - mh) * (onsets.at[i] - ma);
    }
    const double rate = shh > 0 ? sha / shh : 1.0;
    for (double call : calls) {
        std::size_t i = 0;
        while (i < onsets.at.size() && onsets.at[i] < call - 0.002) ++i;
        // A beat asked for within 20 ms of another beep cannot be told from it.
        const bool mixed = std::any_of(others.begin(), others.end(), [call](double other) {
            return std::abs(other - call) < 0.02;
        });
        const bool found = !mixed && i < onsets.at.size() && onsets.at[i] <= call + 0.1;
        beats.at.push_back(found ? onsets.at[i] : 0);
        beats.heard.push_back(found ? ma + (onsets.heard[i] - mh) * rate : 0);
        if (found) ++beats.count;
    }
    for (std::size_t i = 1; i < calls.size(); ++i) {
        // Beats one period apart on the timer's schedule (a test's end or a lost beat breaks it).
        if (beats.at[i] == 0 || beats.at[i - 1] == 0) continue;
        if (calls[i] - calls[i - 1] > 1.5 * period) continue;
        const double gap = beats.heard[i] - beats.heard[i - 1];
        if (i == 1) beats.firstGap = gap;
        beats.spacings.push_back(gap);
    }
    return beats;
}

class QtSinkCandidate {
  public:
    explicit QtSinkCandidate(const AudioClip& clip)
        : pcm_(reinterpret_cast<const char*>(clip.samples.data()),
               static_cast<qsizetype>(clip.samples.size() * 2)) {
        QAudioFormat format;
        format.setSampleRate(static_cast<int>(clip.rate));
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
        sink_->setBufferSize(static_cast<qsizetype>(pcm_.size() + 1024));
        io_ = sink_->start();
    }
    void Play(bool restart) {
        if (restart) {
            sink_->stop();
            io_ = sink_->start();
        }
        if (io_ != nullptr) io_->write(pcm_);
    }

  private:
    QByteArray pcm_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* io_ = nullptr;
};

// Asks for beeps at irregular moments for `seconds`, then for 10 pairs 25 ms apart.
void measureCandidate(const char* name, const std::function<void(bool)>& play, double seconds) {
    MonitorRecorder recorder(nullptr, kMonitor);
    if (!recorder.Ok()) {
        std::printf("%s: no recording (%s)\n", name, recorder.Error().c_str());
        return;
    }
    Wait(0.3);
    std::vector<double> calls, pairs;
    const double end = SteadySeconds() + seconds;
    while (SteadySeconds() < end) {
        calls.push_back(SteadySeconds());
        play(false);
        Wait(QRandomGenerator::global()->bounded(150, 250) / 1000.0);
    }
    for (int i = 0; i < 10; ++i) {
        pairs.push_back(SteadySeconds());
        play(false);
        Wait(0.025);
        pairs.push_back(SteadySeconds());
        play(true);
        Wait(0.3);
    }
    const std::vector<double> onsets = OnsetsOf(recorder).at;
    int unheard = 0;
    ReportLatencies(name, Latencies(calls, onsets, 0.15, &unheard), unheard);
    // The second beep of each pair: from its call to its own onset, or to nothing.
    std::vector<double> seconds2;
    for (std::size_t i = 1; i < pairs.size(); i += 2) seconds2.push_back(pairs[i]);
    int lost = 0;
    const std::vector<double> second = Latencies(seconds2, onsets, 0.15, &lost);
    std::printf(
        "%-26s second beep 25 ms after the first: p50 %.2f ms from its call (%d of 10 "
        "heard)\n",
        "", Percentile(second, 0.5) * 1e3, static_cast<int>(second.size()));
}

// Presses cells of the running grid at irregular moments through the event queue.
class Presser : public QObject {
  public:
    struct Press : QEvent {
        Press(QWidget* target, bool down) : QEvent(QEvent::User), target(target), down(down) {}
        QWidget* target;
        bool down;
    };
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        auto* p = static_cast<Press*>(event);
        QWindow* window = p->target->window()->windowHandle();
        const QPoint at =
            p->target->window()->mapFromGlobal(p->target->mapToGlobal(p->target->rect().center()));
        if (p->down) {
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        } else {
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
        }
        return true;
    }
};

void MeasurePresses(double seconds) {
    TVadovApp app(FullEdition);
    TMainWindow* window = OpenMainWindow(app);
    if (window == nullptr) return;
    window->Command(ID_ALL_NUMBERS, 0);
    window->Item(ID_RESHUFFLE).SetText("0");
    window->Item(ID_METRONOME_MS).SetText("200");
    window->Item(ID_TIME_LIMIT).SetText("0");
    window->Item(ID_PRACTICE).SetCheck(0);
    window->Command(ID_LINE_VERTICAL, 0);

    struct Beep {
        double at;
        bool press;
    };
    std::vector<Beep> beeps;
    bool pressPending = false;
    std::vector<double> pressPosts;
    SetBeepRouteObserver([&](BeepRoute) {
        beeps.push_back({SteadySeconds(), pressPending});
        pressPending = false;
    });
    MonitorRecorder recorder(nullptr, kMonitor);
    if (!recorder.Ok()) {
        std::printf("press: no recording (%s)\n", recorder.Error().c_str());
        return;
    }
    Presser presser;
    QTimer driver;
    int cell = 1;
    double nextAt = 0, endAt = 0;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        TGridDialog* grid = TestRun.ActiveGrid;
        if (grid == nullptr || !grid->IsVisible()) return;
        const double now = SteadySeconds();
        if (endAt == 0) nextAt = now + 0.5, endAt = nextAt + seconds;
        if (now >= endAt) {
            grid->EndDialog(0);
            return;
        }
        if (now < nextAt || pressPending) return;
        cell = cell % 100 + 1;
        auto* target =
            grid->Window()->findChild<QAbstractButton*>(QStringLiteral("id%1").arg(CellId(cell)));
        pressPending = true;
        pressPosts.push_back(SteadySeconds());
        QCoreApplication::postEvent(&presser, new Presser::Press(target, true));
        QCoreApplication::postEvent(&presser, new Presser::Press(target, false));
        nextAt = now + QRandomGenerator::global()->bounded(90, 170) / 1000.0;
    });
    driver.setTimerType(Qt::PreciseTimer);
    driver.start(1);
    window->Command(ID_RUN_TEST, 0);
    driver.stop();
    Wait(0.3);
    SetBeepRouteObserver({});
    const Onsets heard = OnsetsOf(recorder);
    const std::vector<double>& onsets = heard.at;

    // Each press's beep is the first onset after the press; a press whose beep came within
    // 10 ms of a metronome beat is left out (the two cannot be told apart).
    std::vector<double> pressLatency, beats, pressBeeps;
    int unheard = 0, mixed = 0;
    std::size_t p = 0;
    for (std::size_t i = 0; i < beeps.size(); ++i) {
        if (!beeps[i].press) {
            beats.push_back(beeps[i].at);
            continue;
        }
        pressBeeps.push_back(beeps[i].at);
        const double post = pressPosts[p++];
        const bool near = (i > 0 && beeps[i].at - beeps[i - 1].at < 0.01) ||
                          (i + 1 < beeps.size() && beeps[i + 1].at - beeps[i].at < 0.01);
        if (near) {
            ++mixed;
            continue;
        }
        std::vector<double> one = Latencies({post}, onsets, 0.1, &unheard);
        pressLatency.insert(pressLatency.end(), one.begin(), one.end());
    }
    ReportLatencies("press to sound", pressLatency, unheard);
    std::printf("%-26s %d presses left out (beside a metronome beat)\n", "", mixed);
    // The timer's own spacing: between the metronome's calls of MessageBeep.
    std::vector<double> called;
    for (std::size_t i = 1; i < beats.size(); ++i) {
        if (beats[i] - beats[i - 1] < 0.3) called.push_back(beats[i] - beats[i - 1]);
    }
    const HeardBeats heardBeats = HearBeats(beats, heard, 0.2, pressBeeps);
    std::printf(
        "metronome 200 ms           beats %4zu  (asked %zu, beside a press or unheard %zu)  first "
        "gap %.3f ms  spacing p50 %.3f "
        "ms  sd %.3f ms  min %.3f ms  max %.3f ms\n",
        heardBeats.count, beats.size(), beats.size() - heardBeats.count, heardBeats.firstGap * 1e3,
        Median(heardBeats.spacings) * 1e3, StandardDeviation(heardBeats.spacings) * 1e3,
        Percentile(heardBeats.spacings, 0) * 1e3, Percentile(heardBeats.spacings, 1.0) * 1e3);
    std::printf(
        "%-26s the calls themselves: spacing p50 %.3f ms  sd %.3f ms  min %.3f ms  max %.3f "
        "ms\n",
        "", Median(called) * 1e3, StandardDeviation(called) * 1e3, Percentile(called, 0) * 1e3,
        Percentile(called, 1.0) * 1e3);
}

// Whole tests with the metronome alone, each started after the output has been idle for a
// while, as a test is: each beat's call (its event, timed from StartTime) and its onset, set
// against the beat's place, a whole number of periods after the test's start.
void MeasureMetronome(int periodMs, int runs, double seconds) {
    TVadovApp app(FullEdition);
    TMainWindow* window = OpenMainWindow(app);
    if (window == nullptr) return;
    window->Command(ID_ALL_NUMBERS, 0);
    window->Item(ID_RESHUFFLE).SetText("0");
    window->Item(ID_METRONOME_MS).SetText(std::to_string(periodMs).c_str());
    window->Item(ID_TIME_LIMIT).SetText("0");
    window->Item(ID_PRACTICE).SetCheck(0);
    window->Command(ID_LINE_VERTICAL, 0);
    const double period = periodMs / 1000.0;
    std::vector<double> firstCall, firstLatency, laterLatency, firstGaps, laterGaps, offPlace,
        callGaps;
    int asked = 0, heard = 0;
    for (int run = 0; run < runs; ++run) {
        MonitorRecorder recorder(nullptr, kMonitor);
        if (!recorder.Ok()) {
            std::printf("metronome: no recording (%s)\n", recorder.Error().c_str());
            return;
        }
        Wait(1.0);
        QTimer ender;
        QObject::connect(&ender, &QTimer::timeout, [&] {
            TGridDialog* grid = TestRun.ActiveGrid;
            if (grid != nullptr && ReadClock() - TestRun.StartTime >= seconds) grid->EndDialog(0);
        });
        ender.start(5);
        window->Command(ID_RUN_TEST, 0);
        ender.stop();
        Wait(0.3);
        const Onsets onsets = OnsetsOf(recorder);
        const double start = TestRun.StartTime;
        std::vector<double> calls;
        for (const TestEvent& event : TestRun.Events->Events()) {
            if (event.Kind == EventKind::Beat && event.Phase == EventPhase::Test)
                calls.push_back(start + static_cast<double>(event.Micros) / 1e6);
        }
        if (calls.empty()) continue;
        for (std::size_t i = 1; i < calls.size(); ++i) callGaps.push_back(calls[i] - calls[i - 1]);
        asked += static_cast<int>(calls.size());
        firstCall.push_back(calls[0] - start - period);
        const HeardBeats beats = HearBeats(calls, onsets, period);
        heard += static_cast<int>(beats.count);
        if (beats.at[0] > 0) firstLatency.push_back(beats.at[0] - calls[0]);
        for (std::size_t i = 1; i < calls.size(); ++i) {
            if (beats.at[i] > 0) laterLatency.push_back(beats.at[i] - calls[i]);
        }
        if (beats.firstGap > 0) firstGaps.push_back(beats.firstGap);
        std::printf(
            "%-26s test %d: first call %+.2f ms from its place, its sound %.2f ms after it, "
            "first gap %.3f ms\n",
            "", run + 1, firstCall.back() * 1e3,
            beats.at[0] > 0 ? (beats.at[0] - calls[0]) * 1e3 : -1.0, beats.firstGap * 1e3);
        laterGaps.insert(laterGaps.end(), beats.spacings.begin() + (beats.firstGap > 0 ? 1 : 0),
                         beats.spacings.end());
        // Each beat's distance from its place, a whole number of periods after the test's
        // start, beside the test's usual distance (the output's own latency, the same for every
        // beat).
        std::vector<double> fromPlace;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (beats.at[i] > 0)
                fromPlace.push_back(beats.heard[i] - start - static_cast<double>(i + 1) * period);
        }
        const double usual = Median(fromPlace);
        for (double d : fromPlace) offPlace.push_back(d - usual);
    }
    std::printf(
        "metronome %d ms, %d tests   beats %d  (asked %d)  first call after its place: p50 %.2f "
        "ms  max %.2f ms\n",
        periodMs, runs, heard, asked, Median(firstCall) * 1e3, Percentile(firstCall, 1.0) * 1e3);
    std::printf(
        "%-26s call to sound: first beat p50 %.2f ms  max %.2f ms;  later beats p50 %.2f ms  "
        "max %.2f ms\n",
        "", Median(firstLatency) * 1e3, Percentile(firstLatency, 1.0) * 1e3,
        Median(laterLatency) * 1e3, Percentile(laterLatency, 1.0) * 1e3);
    std::printf(
        "%-26s heard spacing: first gap min %.3f ms  max %.3f ms;  later gaps p50 %.3f ms  min "
        "%.3f ms  max %.3f ms  sd %.3f ms\n",
        "", Percentile(firstGaps, 0) * 1e3, Percentile(firstGaps, 1.0) * 1e3,
        Median(laterGaps) * 1e3, Percentile(laterGaps, 0) * 1e3, Percentile(laterGaps, 1.0) * 1e3,
        StandardDeviation(laterGaps) * 1e3);
    std::printf("%-26s the calls' spacing: p50 %.3f ms  min %.3f ms  max %.3f ms\n", "",
                Median(callGaps) * 1e3, Percentile(callGaps, 0) * 1e3,
                Percentile(callGaps, 1.0) * 1e3);
    std::vector<double> offAbs;
    for (double d : offPlace) offAbs.push_back(std::abs(d));
    std::printf("%-26s beats off their place: p99 %.3f ms  max %.3f ms  over 1 ms: %d\n", "",
                Percentile(offAbs, 0.99) * 1e3, Percentile(offAbs, 1.0) * 1e3,
                static_cast<int>(std::count_if(offAbs.begin(), offAbs.end(),
                                               [](double d) { return d > 0.001; })));
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(2.0, std::atof(argv[1])) : 20.0;
    QApplication qt(argc, argv);
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        std::printf("PULSE_SERVER is not set: start a sound server first (bench/run-all does)\n");
        return 1;
    }
    if (argc > 2 && std::strcmp(argv[2], "metronome") == 0) {
        MeasureMetronome(250, 8, seconds / 4);
        return 0;
    }
    const AudioClip clip = BeepSound();
    std::printf("== candidates, %.0f s each\n", seconds);
    {
        PulseOutput output(clip);
        for (int i = 0; i < 100 && !output.Ready(); ++i) Wait(0.01);
        measureCandidate(
            "PulseOutput (libpulse)", [&](bool) { output.Play(); }, seconds);
    }
    {
        QtSinkCandidate sink(clip);
        Wait(0.2);
        measureCandidate(
            "QAudioSink (push)", [&](bool restart) { sink.Play(restart); }, seconds);
    }
    std::printf("== press on a cell to its beep, metronome 200 ms, %.0f s\n", seconds);
    MeasurePresses(seconds);
    std::printf("== the metronome alone, 250 ms, tests of %.0f s\n", seconds / 4);
    MeasureMetronome(250, 8, seconds / 4);
    return 0;
}
