#include "platform/dialogs/busy_wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <thread>
#include <vector>

namespace {
// Work done sooner than this shows no busy cursor, so that quick saves do not flicker.
constexpr int kBusyCursorAfterMs = 100;
// Holds back the window manager's Close of any window while the work runs (the loop takes no
// user input, but a Close is none), and hands each on once the work is done, as a window
// thread that was busy would have seen it afterwards.
class CloseHolder : public QObject {
  public:
    CloseHolder() { qApp->installEventFilter(this); }
    ~CloseHolder() override {
        qApp->removeEventFilter(this);
        for (const QPointer<QWidget>& window : held_) {
            if (window) QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || !watched->isWidgetType()) return false;
        held_.emplace_back(static_cast<QWidget*>(watched));
        event->ignore();
        return true;
    }

  private:
    std::vector<QPointer<QWidget>> held_;
};

}  // namespace

void RunWhileBusy(const std::function<void()>& work) {
    if (!QApplication::instance()) {
        work();
        return;
    }
    QEventLoop loop;
    CloseHolder closes;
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
