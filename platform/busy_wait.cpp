#include "platform/busy_wait.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QTimer>
#include <thread>

namespace {
// Work done sooner than this shows no busy cursor, so that quick saves do not flicker.
constexpr int kBusyCursorAfterMs = 100;
}  // namespace

void RunWhileBusy(const std::function<void()>& work) {
    if (!QApplication::instance()) {
        work();
        return;
    }
    QEventLoop loop;
    bool cursorShown = false;
    QTimer cursorTimer;
    cursorTimer.setSingleShot(true);
    QObject::connect(&cursorTimer, &QTimer::timeout, [&cursorShown] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorShown = true;
    });
    cursorTimer.start(kBusyCursorAfterMs);
    std::thread worker([&work, &loop] {
        work();
        // Queued to the window thread: it ends the loop there, also if the work ended before
        // the loop began.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    cursorTimer.stop();
    if (cursorShown) QApplication::restoreOverrideCursor();
}
