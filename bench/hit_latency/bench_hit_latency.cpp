// The time the program adds between an input event and the hit time it records, while the
// distraction line (15 ms), the reshuffle (1 s) and the metronome (100 ms) run.
//
// Whole tests of all numbers run in the real main window of the full edition. Inside each grid a
// driver presses the cell that carries NextNumber at irregular moments and reads the clock the
// hit times come from (MonotonicSeconds) just before the press enters the program:
//   queued:  the press is posted to the event queue and handed to the window system interface
//            when the loop next gets to it (it waits behind whatever timer callback or repaint
//            is running), as input read from the window system does;
//   direct:  the press is handed to the window system interface and delivered at once.
// latency = TestRun.LastHitTime after the hit - t0.
//
// Usage: bench_hit_latency [runs]   (100 hits per run; default 20 runs)
// The platform is QT_QPA_PLATFORM's, offscreen when unset.
#include <QAbstractButton>
#include <QApplication>
#include <QRandomGenerator>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <algorithm>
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
#include "platform/dialogs/dialog_window.h"
#include "platform/system/clock.h"
#include "resources/dialog_ids.h"
#include "resources/main_dialog_ids.h"

namespace {

enum class Path { Queued, Direct };

struct Figures {
    std::vector<double> latencies;  // seconds
    int lost = 0;                   // presses that found their number moved by a reshuffle
};

QAbstractButton* CellWidget(TGridDialog& grid, int id) {
    return grid.Window()->findChild<QAbstractButton*>(QStringLiteral("id%1").arg(id));
}

int CellOf(TGridDialog& grid, int number) {
    for (int i = 1; i <= 100; ++i) {
        if (grid.Cells[i]->Number == number) return CellId(i);
    }
    return 0;
}

void DirectPress(QWidget* target, bool press) {
    QWindow* window = target->window()->windowHandle();
    const QPoint at = target->window()->mapFromGlobal(target->mapToGlobal(target->rect().center()));
    if (press) {
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    } else {
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    }
}

// Queued input: an event posted at t0 that, once the loop delivers it, hands the press to the
// window system interface. Posted events are never spontaneous, so a posted mouse event itself
// would give no focus.
class Injector : public QObject {
  public:
    struct Press : QEvent {
        Press(QWidget* target, bool press) : QEvent(QEvent::User), target(target), press(press) {}
        QWidget* target;
        bool press;
    };
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        auto* p = static_cast<Press*>(event);
        DirectPress(p->target, p->press);
        return true;
    }
};

Injector& TheInjector() {
    static Injector instance;
    return instance;
}

void QueuedPress(QWidget* target, bool press) {
    QCoreApplication::postEvent(&TheInjector(), new Injector::Press(target, press));
}

// Presses the required cell of one grid until every number has been hit, then ends the grid.
class Driver {
  public:
    Driver(TGridDialog& grid, Path path, Figures& figures)
        : grid_(grid), path_(path), figures_(figures) {
        QObject::connect(&tick_, &QTimer::timeout, [this] { step(); });
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.start(1);
        nextAt_ = MonotonicSeconds() + 0.05;
    }

  private:
    void step() {
        const double now = MonotonicSeconds();
        if (pending_) {
            if (TestRun.LastHitTime != lastHit_) {
                figures_.latencies.push_back(TestRun.LastHitTime - t0_);
            } else if (now - t0_ > 0.5) {
                ++figures_.lost;
            } else {
                return;
            }
            pending_ = false;
            release();
            nextAt_ = now + QRandomGenerator::global()->bounded(3, 15) / 1000.0;
            return;
        }
        if (TestRun.NextNumber > 99) {
            tick_.stop();
            grid_.EndDialog(0);
            return;
        }
        if (now < nextAt_) return;
        const int id = CellOf(grid_, TestRun.NextNumber);
        QAbstractButton* target = CellWidget(grid_, id);
        if (target->hasFocus()) {
            // A reshuffle brought the number onto the focused cell: move away first.
            QAbstractButton* other = CellWidget(grid_, id == CellId(1) ? CellId(2) : CellId(1));
            other->setFocus(Qt::OtherFocusReason);
            return;
        }
        pressed_ = target;
        lastHit_ = TestRun.LastHitTime;
        pending_ = true;
        t0_ = MonotonicSeconds();
        if (path_ == Path::Queued) {
            QueuedPress(target, true);
        } else {
            DirectPress(target, true);
        }
    }

    void release() {
        if (path_ == Path::Queued) {
            QueuedPress(pressed_, false);
        } else {
            DirectPress(pressed_, false);
        }
    }

    TGridDialog& grid_;
    Path path_;
    Figures& figures_;
    QTimer tick_;
    QWidget* pressed_ = nullptr;
    bool pending_ = false;
    double t0_ = 0, lastHit_ = 0, nextAt_ = 0;
};

void RunTests(TMainWindow& window, Path path, int runs, Figures& figures) {
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<Driver> driver;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            TGridDialog* grid = TestRun.ActiveGrid;
            if (driver || grid == nullptr || !grid->IsVisible()) return;
            QWidget* top = grid->Window()->window();
            if (!top->isActiveWindow()) {
                // The offscreen platform may keep the hidden surface as its focus window; a
                // user's click would activate it again.
                window.Window()->activateWindow();
                top->activateWindow();
                return;
            }
            driver = std::make_unique<Driver>(*grid, path, figures);
        });
        // As a user's next "Hacer Test" can only come once the main window is back with the
        // keyboard, the next run waits for that too.
        QTRY_VERIFY_WITH_TIMEOUT(window.Window()->isActiveWindow(), 5000);
        watch.start(1);
        window.Command(ID_RUN_TEST, 0);
        watch.stop();
        std::fprintf(stderr, "run %d: %zu hits, %d lost\n", run + 1, figures.latencies.size(),
                     figures.lost);
    }
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * v.size())) - 1);
    return v[i];
}

void Report(const char* name, const Figures& f) {
    const std::vector<double>& v = f.latencies;
    if (v.empty()) {
        std::printf("%-7s no hits recorded\n", name);
        return;
    }
    double sum = 0;
    for (double x : v) sum += x;
    const double mean = sum / v.size();
    double sq = 0;
    for (double x : v) sq += (x - mean) * (x - mean);
    const double sd = std::sqrt(sq / v.size());
    std::printf(
        "%-7s hits %5zu  lost %3d  p50 %.3f ms  p99 %.3f ms  max %.3f ms  mean %.3f ms  sd %.3f "
        "ms\n",
        name, v.size(), f.lost, percentile(v, 0.50) * 1e3, percentile(v, 0.99) * 1e3,
        *std::max_element(v.begin(), v.end()) * 1e3, mean * 1e3, sd * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    TVadovApp app(FullEdition);
    TMainWindow* window = OpenMainWindow(app);
    if (window == nullptr) return 1;

    // The vertical line, without cross-out.
    SetPacingUnderLoad(*window);
    window->Command(ID_LINE_VERTICAL, 0);
    window->Item(ID_CROSS_OUT).SetCheck(0);

    std::printf("platform %s, %d runs of 100 hits per path\n",
                qPrintable(QGuiApplication::platformName()), runs);
    Figures queued, direct;
    RunTests(*window, Path::Queued, runs, queued);
    Report("queued", queued);
    RunTests(*window, Path::Direct, runs, direct);
    Report("direct", direct);
    return 0;
}
