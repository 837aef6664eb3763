#include "platform/screen/monitor_blank.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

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
    // Not showFullScreen(), which asks for the activation too.
    setWindowState(Qt::WindowFullScreen);
    show();
}

bool MonitorBlank::Settled() const {
    const QWindow* window = windowHandle();
    return isHidden() || (isFullScreen() && window != nullptr && window->isExposed());
}

bool MonitorBlank::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // The keys that the window system gives the blank are the subject's keys for the
            // grid: the test screen's focus has them, as if the test screen held the keyboard.
            if (QWidget* focus = QApplication::focusWidget();
                focus != nullptr && testScreen_ && focus->window() == testScreen_) {
                QCoreApplication::sendEvent(focus, event);
                return true;
            }
            return QWidget::event(event);
        default:
            return QWidget::event(event);
    }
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

void MonitorBlank::moveEvent(QMoveEvent*) { keepOffTestScreen(); }

void MonitorBlank::resizeEvent(QResizeEvent*) { keepOffTestScreen(); }

void MonitorBlank::keepOffTestScreen() {
    // Elsewhere the window system keeps a window where it is asked to; on Wayland its place is
    // not known at all.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    if (testScreen_ && isVisible() && geometry().intersects(testScreen_->screen()->geometry()))
        hide();
}

void MonitorBlank::handBack() {
    // The program's own active window at once: the grid's focus goes on taking the focus changes
    // that the keys make. (Its focus comes back as an activation, which no cell counts.)
    if (testScreen_ && testScreen_->isVisible() && isActiveWindow())
        QApplication::setActiveWindow(testScreen_);
    // The window system's keyboard, once it has finished delivering the change it reports.
    QTimer::singleShot(0, testScreen_, [screen = testScreen_] {
        if (screen && screen->isVisible()) screen->activateWindow();
    });
}
