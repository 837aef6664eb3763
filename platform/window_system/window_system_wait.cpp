/*
 * Blocks its caller in a nested event loop, which a timer ends.
 */
#include "platform/window_system/window_system_wait.h"

#include <QEventLoop>
#include <QTimer>

void AwaitWindowSystem(const QElapsedTimer& waited, int timeoutMs,
                       const std::function<bool()>& done) {
    if (done()) return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || waited.elapsed() >= timeoutMs) loop.quit();
    });
    poll.start(1);
    // Input excluded here is not dropped: it stays queued for a later loop.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
