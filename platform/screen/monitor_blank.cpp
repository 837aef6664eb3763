#include "platform/screen/monitor_blank.h"

#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

// How long the window system may take to show a blank on its monitor before it is put in the
// full-screen state all the same.
constexpr int kPlacedWaitMs = 1000;

}  // namespace

MonitorBlank::MonitorBlank(QScreen* screen, QWidget* testScreen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      testScreen_(testScreen) {
    setObjectName("MonitorBlank");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setScreen(screen);
    // Without a window manager the full-screen state changes nothing: the geometry covers the
    // monitor.
    setGeometry(screen->geometry());
    // Shown on its monitor first, and in the full-screen state once there: a window manager puts a
    // window that asks for that state as it first appears on a monitor of its own choice (xfwm4 on
    // the test screen's, over it).
    show();
    waited_.start();
    connect(&toFullScreen_, &QTimer::timeout, this, [this] {
        const QWindow* window = windowHandle();
        if ((window == nullptr || !window->isExposed()) && waited_.elapsed() < kPlacedWaitMs)
            return;
        toFullScreen_.stop();
        showFullScreen();
    });
    toFullScreen_.start(1);
}

bool MonitorBlank::Shown() const {
    const QWindow* window = windowHandle();
    return !toFullScreen_.isActive() && isFullScreen() && window != nullptr && window->isExposed();
}

void MonitorBlank::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
}

void MonitorBlank::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) handBack();
}

// An X window manager may take the keyboard for itself on a click on a window that takes no
// focus: the test screen asks for it back.
void MonitorBlank::mousePressEvent(QMouseEvent* event) {
    event->accept();
    handBack();
}

// The window manager's Close of a blank changes nothing; the examiner closes the grid.
void MonitorBlank::closeEvent(QCloseEvent* event) { event->ignore(); }

void MonitorBlank::handBack() {
    // Once the window system has finished delivering the change it reports.
    QTimer::singleShot(0, testScreen_, [screen = testScreen_] {
        if (screen && screen->isVisible()) screen->activateWindow();
    });
}
