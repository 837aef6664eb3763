// bench_grid_shown [runs [limit-ms]]: the time from a test's StartTime to the first frame on the
// screen that shows its grid, in the full edition's real main window on whatever desktop the
// program starts on. A second thread reads the screen's pixels from the X display named by
// BENCH_SCREEN_DISPLAY (by default DISPLAY): for a nested compositor, the X display its output
// window stands on. A frame shows the grid once it holds the cells' grey borders (#B6B6B6); the
// grid is drawn whole at once. That frame must show nothing but the test screen at the screen's
// edges, where panels stand (all white, each channel 252 or more: the top and bottom 40 rows, the
// left and right 16 columns, leaving out the blank's outline and the bottom-right corner,
// where the tests park the pointer). Each reading is timed on the clock StartTime is read from, so
// the grid appeared after the last reading without it began and before the first reading with it
// ended: both bounds are printed. With a limit, the exit code is 1 when the upper bound's median
// exceeds it or when a frame with a grid showed anything else at the edges (the end-to-end tests'
// use); a grid not seen within 5 s ends the run with exit code 1.
#include <xcb/xcb.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "../common/bench_main_window.h"
#include "editions/full_edition.h"
#include "engine/grid_dialog.h"
#include "engine/test_run.h"
#include "platform/system/clock.h"

namespace {

constexpr std::uint32_t kCellBorder = 0xB6B6B6;
constexpr int kBorderPixels = 2000;  // a whole grid has about twice as many
constexpr double kGiveUpSeconds = 5;
constexpr int kEdgeRows = 40;
constexpr int kEdgeColumns = 16;
constexpr int kPointerCorner = 8;
constexpr std::uint32_t kNearlyWhite = 0xFC;
// The blank's outline runs along the screen's edges; in the last frame of an opening effect that
// has not quite ended, scaled by a hair, it stands one pixel further in.
constexpr int kOutline = 2;

// What a reading shows at the screen's edges that is not white: how many pixels, and where.
struct Edges {
    int count = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct Sighting {
    double lastWithout = 0;  // start of the last reading without the grid
    double firstWith = 0;    // end of the first reading with it
    Edges edges;             // what that reading shows at the edges
};

// Whether a pixel is the blank's white. Under load the grid may come in the last frame of a
// compositor's opening effect (mutter nested, on 2 processors: 1 or 2 tests of 10), which draws
// the blank at 254 of 255; no desktop's panel or background is that light.
bool blank(std::uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) >= kNearlyWhite && ((pixel >> 8) & 0xFF) >= kNearlyWhite &&
           (pixel & 0xFF) >= kNearlyWhite;
}

Edges edgesNotWhite(const std::uint32_t* pixels, int width, int height) {
    Edges edges{0, width, height, -1, -1};
    for (int y = kOutline; y < height - kOutline; ++y) {
        const bool edgeRow = y < kEdgeRows || y >= height - kEdgeRows;
        for (int x = kOutline; x < width - kOutline; ++x) {
            if (!edgeRow && x >= kEdgeColumns && x < width - kEdgeColumns) continue;
            if (x >= width - kPointerCorner && y >= height - kPointerCorner) continue;
            if (blank(pixels[y * width + x])) continue;
            ++edges.count;
            edges.left = std::min(edges.left, x);
            edges.top = std::min(edges.top, y);
            edges.right = std::max(edges.right, x);
            edges.bottom = std::max(edges.bottom, y);
        }
    }
    return edges;
}

class ScreenWatcher {
  public:
    explicit ScreenWatcher(const char* display) {
        connection_ = xcb_connect(display, nullptr);
        if (xcb_connection_has_error(connection_)) return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        thread_ = std::thread([this] { run(); });
    }
    ~ScreenWatcher() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        xcb_disconnect(connection_);
    }
    bool Ok() const { return screen_ != nullptr; }
    // Starts looking for the next grid; Seen() is true once it has been found.
    void Arm() {
        std::lock_guard lock(mutex_);
        seen_ = false;
        armed_ = true;
        cleared_ = false;
    }
    bool Seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    Sighting Last() {
        std::lock_guard lock(mutex_);
        return sighting_;
    }

  private:
    // Whether the screen shows a grid; if so, edges tells what its edges show.
    bool gridShown(Edges& edges) {
        auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, 0, 0,
                                    screen_->width_in_pixels, screen_->height_in_pixels, ~0u);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
        if (reply == nullptr) return false;
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
        const int count = xcb_get_image_data_length(reply) / 4;
        int border = 0;
        for (int i = 0; i < count; ++i) border += (pixels[i] & 0xFFFFFF) == kCellBorder;
        const bool shown = border >= kBorderPixels;
        if (shown && count == screen_->width_in_pixels * screen_->height_in_pixels) {
            edges = edgesNotWhite(pixels, screen_->width_in_pixels, screen_->height_in_pixels);
        }
        std::free(reply);
        return shown;
    }
    void run() {
        double lastWithout = 0;
        while (!stop_) {
            const double begun = MonotonicSeconds();
            Edges edges;
            const bool shown = gridShown(edges);
            const double ended = MonotonicSeconds();
            std::lock_guard lock(mutex_);
            if (!armed_) continue;
            if (!shown) {
                lastWithout = begun;
                cleared_ = true;
            } else if (cleared_) {
                sighting_ = Sighting{lastWithout, ended, edges};
                seen_ = true;
                armed_ = false;
            }
        }
    }
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    bool armed_ = false;
    bool seen_ = false;
    bool cleared_ = false;  // a reading without a grid since Arm: the last test's has gone
    Sighting sighting_;
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * (v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    const double limitMs = argc > 2 ? std::atof(argv[2]) : 0;
    const char* screenDisplay = std::getenv("BENCH_SCREEN_DISPLAY");
    if (screenDisplay == nullptr) screenDisplay = std::getenv("DISPLAY");
    TVadovApp app(FullEdition);
    TMainWindow* window = OpenMainWindow(app);
    if (window == nullptr) return 1;
    ScreenWatcher watcher(screenDisplay);
    if (!watcher.Ok()) {
        std::fprintf(stderr, "no se puede leer la pantalla %s\n",
                     screenDisplay ? screenDisplay : "");
        return 1;
    }
    window->Item(ID_FILE_NAME).SetText("x.tbl");
    std::vector<double> upper, lower;
    int desktopShown = 0;  // tests whose grid came with something else at the screen's edges
    bool givenUp = false;
    QTimer ender;
    QObject::connect(&ender, &QTimer::timeout, [&] {
        if (TestRun.ActiveGrid == nullptr) return;
        if (!watcher.Seen() && MonotonicSeconds() - TestRun.StartTime < kGiveUpSeconds) return;
        givenUp = !watcher.Seen();
        TestRun.ActiveGrid->EndDialog(0);
    });
    ender.start(2);
    std::function<void()> next = [&] {
        if (static_cast<int>(upper.size()) == runs) {
            QApplication::quit();
            return;
        }
        watcher.Arm();
        window->Command(ID_RUN_TEST, 0);
        if (givenUp) {
            std::printf("FALLO: la rejilla no se ve %.0f s después de StartTime\n", kGiveUpSeconds);
            std::fflush(stdout);
            std::exit(1);
        }
        const Sighting seen = watcher.Last();
        upper.push_back((seen.firstWith - TestRun.StartTime) * 1000);
        lower.push_back((seen.lastWithout - TestRun.StartTime) * 1000);
        desktopShown += seen.edges.count > 0;
        std::printf("run %2zu: grid on the screen %.2f to %.2f ms after StartTime", upper.size(),
                    lower.back(), upper.back());
        if (seen.edges.count > 0) {
            std::printf(", the screen's edges not blank: %d pixels from (%d, %d) to (%d, %d)",
                        seen.edges.count, seen.edges.left, seen.edges.top, seen.edges.right,
                        seen.edges.bottom);
        }
        std::printf("\n");
        QTimer::singleShot(300, next);
    };
    QTimer::singleShot(300, next);
    QApplication::exec();
    std::printf(
        "platform %s, %d runs: after StartTime, upper bound p50 %.2f ms, p90 %.2f ms, max "
        "%.2f ms; lower bound p50 %.2f ms, max %.2f ms; edges not blank in %d\n",
        qPrintable(QGuiApplication::platformName()), runs, percentile(upper, 0.5),
        percentile(upper, 0.9), percentile(upper, 1.0), percentile(lower, 0.5),
        percentile(lower, 1.0), desktopShown);
    if (limitMs > 0 && desktopShown > 0) {
        std::printf(
            "FALLO: en %d tests la rejilla no se ve sola: los bordes de la pantalla no están en "
            "blanco\n",
            desktopShown);
        return 1;
    }
    if (limitMs > 0 && percentile(upper, 0.5) > limitMs) {
        std::printf("FALLO: la rejilla se ve más de %.0f ms después de StartTime\n", limitMs);
        return 1;
    }
    return 0;
}
