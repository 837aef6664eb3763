// The distraction line's timer during a real test of the full edition: the period between its
// ticks, the cost of one tick (the step itself and the repaint it triggers), and what each tick
// repaints.
//
// Every event the program handles passes through QApplication::notify, which this program times:
//   - the line timer's ticks (the 15 ms precise timer): their start times and the step's time;
//   - the screen surface's update request after a tick: the repaint of what the step changed;
//   - the line overlay's paint events: their region, against the bounds of the old and the new
//     line of the tick before.
//
// Usage: bench_line [seconds per kind]   (default 5; vertical then horizontal line)
// The platform is QT_QPA_PLATFORM's, offscreen when unset. The reshuffle (1 s) and the
// metronome (100 ms) run as well.
#include <QAbstractButton>
#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/main_window.h"
#include "app/vadov_app.h"
#include "bench/common/bench_main_window.h"
#include "editions/full_edition.h"
#include "engine/grid_dialog.h"
#include "engine/test_run.h"
#include "resources/main_dialog_ids.h"

namespace {

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QRect LineBounds(TPoint from, TPoint to) {
    return QRect(QPoint(from.x, from.y), QPoint(to.x, to.y)).normalized().adjusted(-1, -1, 1, 1);
}

qint64 Area(const QRegion& region) {
    qint64 total = 0;
    for (const QRect& r : region) total += qint64(r.width()) * r.height();
    return total;
}

struct Stats {
    std::vector<double> tickStarts;
    std::vector<double> stepTimes;     // inside the timer's callback
    std::vector<double> repaintTimes;  // the surface's update request after a tick
    std::vector<double> tickCosts;     // step + its repaint
    int overlayPaints = 0;             // in the repaint after a tick
    int otherOverlayPaints = 0;
    int paintsBeyondLines = 0;  // overlay paints reaching outside the old and new line
    qint64 largestOverlayPaint = 0;
    qint64 largestSurfacePaint = 0;
    qint64 linePairArea = 0;
};

class TimingApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool measuring = false;
    Stats stats;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!measuring) return QApplication::notify(receiver, event);
        const QEvent::Type type = event->type();
        if (type == QEvent::Timer) {
            auto* timer = qobject_cast<QTimer*>(receiver);
            if (timer && timer->interval() == 15 && timer->timerType() == Qt::PreciseTimer) {
                return timeTick(receiver, event);
            }
        }
        if (type == QEvent::UpdateRequest && isSurface(receiver) && tickPending_) {
            const double start = Seconds();
            inRepaint_ = true;
            const bool done = QApplication::notify(receiver, event);
            inRepaint_ = false;
            const double spent = Seconds() - start;
            stats.repaintTimes.push_back(spent);
            stats.tickCosts.push_back(lastStep_ + spent);
            tickPending_ = false;
            return done;
        }
        if (type == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(receiver);
            const QRegion region = static_cast<QPaintEvent*>(event)->region();
            if (widget && widget->objectName() == "ScreenSurface" && stats.tickStarts.size() > 10) {
                stats.largestSurfacePaint = std::max(stats.largestSurfacePaint, Area(region));
            } else if (widget && isSurface(widget->parentWidget()) &&
                       widget->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                       stats.tickStarts.size() > 1) {
                if (!inRepaint_) {
                    // Not the line's: a reshuffle relabelling the cells beneath the overlay.
                    ++stats.otherOverlayPaints;
                    return QApplication::notify(receiver, event);
                }
                ++stats.overlayPaints;
                stats.largestOverlayPaint = std::max(stats.largestOverlayPaint, Area(region));
                if (!region.subtracted(expected_).isEmpty()) ++stats.paintsBeyondLines;
            }
        }
        return QApplication::notify(receiver, event);
    }

  private:
    static bool isSurface(QObject* object) {
        if (auto* window = qobject_cast<QWindow*>(object)) {
            return window->objectName() == "ScreenSurfaceWindow";
        }
        return object && object->objectName() == "ScreenSurface";
    }

    bool timeTick(QObject* receiver, QEvent* event) {
        const TPoint oldFrom = TestRun.LineStart, oldTo = TestRun.LineEnd;
        const double start = Seconds();
        const bool done = QApplication::notify(receiver, event);
        lastStep_ = Seconds() - start;
        stats.tickStarts.push_back(start);
        stats.stepTimes.push_back(lastStep_);
        const QRect now = LineBounds(TestRun.LineStart, TestRun.LineEnd);
        expected_ = QRegion(LineBounds(oldFrom, oldTo)).united(now);
        stats.linePairArea = std::max(stats.linePairArea, Area(expected_));
        tickPending_ = true;
        return done;
    }

    bool tickPending_ = false;
    bool inRepaint_ = false;
    double lastStep_ = 0;
    QRegion expected_;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * v.size())) - 1);
    return v[i];
}

void print(const char* what, const std::vector<double>& v) {
    std::printf("  %-26s n %5zu  p50 %8.3f ms  p99 %8.3f ms  max %8.3f ms\n", what, v.size(),
                percentile(v, 0.5) * 1e3, percentile(v, 0.99) * 1e3,
                v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()) * 1e3);
}

void RunOneTest(TimingApplication& qt, TMainWindow& window, int lineRadio, const char* name,
                double duration) {
    window.Command(lineRadio, 0);
    qt.stats = Stats{};
    QTimer watch;
    double endAt = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        TGridDialog* grid = TestRun.ActiveGrid;
        if (grid == nullptr || !grid->IsVisible()) return;
        if (endAt == 0) {
            endAt = Seconds() + duration;
            qt.measuring = true;
        } else if (Seconds() >= endAt) {
            qt.measuring = false;
            grid->EndDialog(0);
        }
    });
    watch.start(100);
    window.Command(ID_RUN_TEST, 0);
    watch.stop();
    qt.measuring = false;

    const Stats& s = qt.stats;
    std::vector<double> periods;
    for (size_t i = 1; i < s.tickStarts.size(); ++i)
        periods.push_back(s.tickStarts[i] - s.tickStarts[i - 1]);
    const TSize screen{QGuiApplication::primaryScreen()->geometry().width(),
                       QGuiApplication::primaryScreen()->geometry().height()};
    std::printf("%s line, %.0f s, screen %dx%d:\n", name, duration, screen.cx, screen.cy);
    print("tick period", periods);
    print("step (callback)", s.stepTimes);
    print("repaint after a tick", s.repaintTimes);
    print("tick cost (step + repaint)", s.tickCosts);
    std::printf(
        "  overlay paints in the repaints after ticks %d, reaching beyond that tick's old and "
        "new line %d (such as a reshuffle's relabelling merged into that repaint)\n",
        s.overlayPaints, s.paintsBeyondLines);
    std::printf(
        "  largest overlay paint %lld px; two line bounds at most %lld px; screen %lld px; "
        "largest surface paint %lld px; overlay paints outside tick repaints (reshuffles) %d\n",
        static_cast<long long>(s.largestOverlayPaint), static_cast<long long>(s.linePairArea),
        static_cast<long long>(screen.cx) * screen.cy,
        static_cast<long long>(s.largestSurfacePaint), s.otherOverlayPaints);
}

}  // namespace

int main(int argc, char** argv) {
    const double duration = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication qt(argc, argv);
    TVadovApp app(FullEdition);
    TMainWindow* window = OpenMainWindow(app);
    if (window == nullptr) return 1;

    SetPacingUnderLoad(*window);
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    RunOneTest(qt, *window, ID_LINE_VERTICAL, "vertical", duration);
    RunOneTest(qt, *window, ID_LINE_HORIZONTAL, "horizontal", duration);
    return 0;
}
