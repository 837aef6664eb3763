#include "platform/screen/other_screens_blank.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/screen/monitor_blank.h"
#include "platform/window_system/full_screen_left.h"
#include "platform/window_system/window_system_wait.h"

namespace {

// How long the window system may take to show the blanks before the test goes on.
constexpr int kShowWaitMs = 2000;

// How long the window manager may take to take a blank out of the full-screen state.
constexpr int kLeaveAnswerMs = 250;

}  // namespace

OtherScreensBlank::OtherScreensBlank(QWidget* testScreen) : testScreen_(testScreen) {
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this] { cover(); });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen* gone) {
        release(gone);
        cover();
    });
    // A test screen whose monitor went is moved to another one by the window system.
    testScreen_->createWinId();
    connect(testScreen_->windowHandle(), &QWindow::screenChanged, this, [this] { cover(); });
    cover();
    auto shown = [this] {
        return std::all_of(blanks_.begin(), blanks_.end(), [](const QPointer<MonitorBlank>& blank) {
            return !blank || blank->Settled();
        });
    };
    QElapsedTimer waited;
    waited.start();
    AwaitWindowSystem(waited, kShowWaitMs, shown);
}

OtherScreensBlank::~OtherScreensBlank() {
    std::vector<QPointer<MonitorBlank>> blanks;
    blanks.swap(blanks_);
    // Out of the full-screen state first, and the window manager's answer awaited, as the test
    // screen does: a compositor may otherwise go on showing a picture of its own.
    for (const QPointer<MonitorBlank>& blank : blanks) {
        if (blank) blank->setWindowState(blank->windowState() & ~Qt::WindowFullScreen);
    }
    for (const QPointer<MonitorBlank>& blank : blanks) {
        if (blank) AwaitFullScreenLeft(blank, kLeaveAnswerMs);
    }
    for (const QPointer<MonitorBlank>& blank : blanks) delete blank.data();
}

bool OtherScreensBlank::Holds(const QWidget* window) const {
    return std::any_of(blanks_.begin(), blanks_.end(),
                       [window](const QPointer<MonitorBlank>& blank) { return blank == window; });
}

void OtherScreensBlank::cover() {
    std::erase_if(blanks_, [](const QPointer<MonitorBlank>& blank) { return blank.isNull(); });
    QScreen* own = testScreen_->screen();
    for (QScreen* screen : QGuiApplication::screens()) {
        auto covered = std::any_of(blanks_.begin(), blanks_.end(), [screen](const auto& blank) {
            return blank->screen() == screen;
        });
        if (screen != own && !covered) blanks_.emplace_back(new MonitorBlank(screen, testScreen_));
    }
    release(own);
}

void OtherScreensBlank::release(QScreen* screen) {
    std::erase_if(blanks_, [screen](const QPointer<MonitorBlank>& blank) {
        if (blank->screen() != screen) return false;
        delete blank.data();
        return true;
    });
}
