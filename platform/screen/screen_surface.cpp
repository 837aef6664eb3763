#include "platform/screen/screen_surface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/base/qt_bridge.h"
#include "platform/drawing/pixel_fill.h"
#include "platform/window_system/full_screen_left.h"
#include "platform/window_system/opening_effect.h"
#include "platform/window_system/window_system_wait.h"

namespace {

ScreenSurface* instance = nullptr;

// How long the window system may take to show the surface full screen. A window manager that
// does not put the surface over the whole screen is given this long before the test goes on.
constexpr int kShowWaitMs = 1000;

// How long a compositor's opening effect may take, counted from the request to show the surface
// (mutter's grows a new window for 250 ms, then the next frame shows it whole). Where it is waited
// for, the surface stays blank this long before what runs on it starts, so that the grid does not
// appear while the blank is still growing.
constexpr int kOpeningEffectMs = 300;

// How long the window manager may take to take the surface out of the full-screen state.
constexpr int kLeaveAnswerMs = 250;

// How long after the surface asks for the full-screen state again the window manager's reports
// count as its answer to that.
constexpr int kRetakeAnswerMs = 250;

// Paints the inverted lines over everything else on the surface; takes no input.
class LineOverlay : public QWidget {
  public:
    explicit LineOverlay(ScreenSurface* surface) : QWidget(surface), surface_(surface) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        surface_->PaintInvertedLines(painter, event->rect());
    }

  private:
    ScreenSurface* surface_;
};

}  // namespace

ScreenSurface& ScreenSurface::Instance() {
    if (instance == nullptr) instance = new ScreenSurface();
    return *instance;
}

ScreenSurface* ScreenSurface::Existing() { return instance; }

QScreen* ScreenSurface::ProgramScreen() {
    if (instance != nullptr && instance->isVisible()) return instance->screen();
    if (QWidget* active = QApplication::activeWindow()) return active->screen();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != instance && window->isVisible()) return window->screen();
    }
    return QGuiApplication::primaryScreen();
}

void ScreenSurface::Release() {
    delete instance;
    instance = nullptr;
}

ScreenSurface::ScreenSurface()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      overlay_(new LineOverlay(this)) {
    setObjectName("ScreenSurface");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    setGeometry(screen);
    overlay_->setGeometry(0, 0, screen.width(), screen.height());
}

QRect ScreenSurface::lineBounds(const QPoint& from, const QPoint& to) {
    return QRect(from, to).normalized().adjusted(-1, -1, 1, 1);
}

void ScreenSurface::showSurface() {
    if (isVisible()) return;
    QWidget* active = QApplication::activeWindow();
    QScreen* screen = ProgramScreen();
    setScreen(screen);
    // Without a window manager the full-screen state changes nothing: the geometry covers the
    // screen.
    setGeometry(screen->geometry());
    overlay_->setGeometry(rect());
    // The other monitors' blanks first: a Wayland compositor gives the keyboard to the window it
    // shows last.
    otherScreens_ = std::make_unique<OtherScreensBlank>(this);
    showFullScreen();
    raise();
    activateWindow();
    hideOtherWindows(active);
    waitUntilShown();
    keysHeld_ = std::make_unique<DesktopKeysHold>(this);
}

void ScreenSurface::waitUntilShown() {
    const QRect whole = screen()->geometry();
    QElapsedTimer waited;
    waited.start();
    const int effectMs = WaitForOpeningEffect() ? kOpeningEffectMs : 0;
    // Active too: the activation repaints the surface and what stands on it, which would
    // otherwise come as a second, whole-surface picture just after the first one of the test.
    auto shownWhole = [&] {
        const QWindow* window = windowHandle();
        return window != nullptr && window->isExposed() && geometry() == whole &&
               isActiveWindow() && waited.elapsed() >= effectMs;
    };
    // Nothing but the window system's answers is handled meanwhile: no input, and the test's
    // timers are not running yet.
    AwaitWindowSystem(waited, kShowWaitMs, shownWhole);
    // What is still to be painted is painted now, so that the blank is on the screen before
    // whatever runs on it starts. What the window system has shown is not painted again: a
    // compositor that has just ended its opening effect may miss a picture that follows another
    // within a frame (mutter on X went on showing the blank while the grid was on the window).
    overlay_->setGeometry(rect());
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void ScreenSurface::hideOtherWindows(QWidget* active) {
    hiddenFocus_ = active ? active->focusWidget() : nullptr;
    hiddenKeyboardCue_ = active && active->testAttribute(Qt::WA_KeyboardFocusChange);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible() || otherScreens_->Holds(window)) continue;
        if (window == active) {
            hidden_.insert(hidden_.begin(), window);
        } else {
            hidden_.push_back(window);
        }
        window->hide();
    }
}

void ScreenSurface::bringBackOtherWindows() {
    std::vector<QPointer<QWidget>> windows;
    windows.swap(hidden_);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (*it) (*it)->show();
    }
    if (windows.empty() || !windows.front()) return;
    QWidget* active = windows.front();
    active->raise();
    active->activateWindow();
    if (hiddenFocus_ && hiddenFocus_->window() == active && hiddenFocus_->isEnabled()) {
        hiddenFocus_->setFocus(Qt::ActiveWindowFocusReason);
    }
    // A focus that the keyboard had moved keeps showing as such.
    if (hiddenKeyboardCue_) active->setAttribute(Qt::WA_KeyboardFocusChange);
    hiddenFocus_ = nullptr;
}

void ScreenSurface::AddRectangle(const QRect& outline, const QColor& pen, const QColor& fill) {
    rectangles_.push_back(Shape{outline, {}, {}, false, pen, fill});
    if (isVisible()) {
        update(outline);
    } else {
        showSurface();  // which paints it whole
    }
}

void ScreenSurface::AddLine(const QPoint& from, const QPoint& to, const QColor& pen) {
    rectangles_.push_back(Shape{lineBounds(from, to), from, to, true, pen, {}});
    update(lineBounds(from, to));
}

void ScreenSurface::ToggleInvertedLine(const QPoint& from, const QPoint& to) {
    auto same = std::find_if(lines_.begin(), lines_.end(),
                             [&](const Line& line) { return line.from == from && line.to == to; });
    if (same != lines_.end()) {
        lines_.erase(same);
    } else {
        lines_.push_back(Line{from, to});
    }
    overlay_->raise();
    overlay_->update(lineBounds(from, to));
}

void ScreenSurface::Clear(const QRect& area) {
    std::erase_if(rectangles_, [&](const Shape& s) { return s.rect.intersects(area); });
    std::erase_if(lines_, [&](const Line& l) { return lineBounds(l.from, l.to).intersects(area); });
    if (rectangles_.empty()) {
        // Nothing is shown any more: lines left beyond the screen's edges go as well.
        lines_.clear();
        otherScreens_.reset();
        // The desktop's keys are the desktop's again before its windows come back.
        keysHeld_.reset();
        // Out of the full-screen state first, and the window manager's answer awaited: a
        // compositor may otherwise go on showing the surface's last picture, or one of its own
        // (weston with XWayland does).
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        AwaitFullScreenLeft(this, kLeaveAnswerMs);
        hide();
        // On X the surface is a new window each time it is shown: a window manager may keep
        // what it knew of a withdrawn window (weston's XWayland showed it again below its panel,
        // out of the full-screen state, when a test followed another within a second).
        if (QGuiApplication::platformName() == QLatin1String("xcb")) destroy();
        bringBackOtherWindows();
    } else {
        update(area);
        overlay_->update(area);
    }
}

void ScreenSurface::Host(QWidget* dialog, const QPoint& screenPosition) {
    dialog->setParent(this, Qt::Widget);
    // The surface is the window a screen reader finds: it takes the hosted dialog's name.
    setAccessibleName(dialog->accessibleName());
    QPoint place = mapFromGlobal(screenPosition);
    // On Wayland a window's place on the screen is not known: the owner's position is counted from
    // the first monitor's corner whichever monitor it stands on, and on another one would put the
    // dialog off the surface. There it counts from the surface's corner.
    if (!rect().contains(place) && rect().contains(screenPosition)) place = screenPosition;
    dialog->move(place);
    // Beneath the lines' overlay before it is shown, so that showing it damages its own
    // rectangle only (raising the overlay would repaint the whole surface).
    dialog->stackUnder(overlay_);
    dialog->show();
    activateWindow();
}

void ScreenSurface::PaintInvertedLines(QPainter& painter, const QRect& area) const {
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const Line& line : lines_) {
        if (lineBounds(line.from, line.to).intersects(area))
            FillLinePixels(painter, line.from, line.to, Qt::black);
    }
}

void ScreenSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    for (const Shape& shape : rectangles_) {
        if (shape.isLine) {
            FillLinePixels(painter, shape.from, shape.to, shape.pen);
        } else {
            const QRect inside = shape.rect.adjusted(1, 1, -1, -1);
            if (inside.isValid()) painter.fillRect(inside, shape.fill);
            FillOutline(painter, shape.rect, shape.pen);
        }
    }
}

void ScreenSurface::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only what the window manager reports (the surface's own requests come here too).
    if (event->type() != QEvent::WindowStateChange || !event->spontaneous()) return;
    if (Shown() && isVisible() && (isMinimized() || !isFullScreen()) && !retaking_) {
        // Once the window manager has finished with the change it reports.
        retaking_ = true;
        QTimer::singleShot(0, this, [this] { retakeScreen(); });
    }
}

void ScreenSurface::retakeScreen() {
    if (Shown() && isVisible() && (isMinimized() || !isFullScreen())) {
        showFullScreen();  // active again too
        raise();
    }
    // What the window manager reports just after is its answer: one that refuses the state is
    // not asked over and over.
    QTimer::singleShot(kRetakeAnswerMs, this, [this] { retaking_ = false; });
}

void ScreenSurface::closeEvent(QCloseEvent* event) {
    // The window manager's Close reaches the topmost dialog standing on the surface.
    event->ignore();
    const auto dialogs = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (*it != overlay_ && (*it)->isVisible()) {
            (*it)->close();
            return;
        }
    }
}
