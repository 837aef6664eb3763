#include "platform/window_system/desktop_keys_hold.h"

#include <QEvent>

namespace {

// How often a hold the window system refused is asked for again: another client holding the
// keyboard (a window manager while its switcher is up) lets it go within a key press or two.
constexpr int kRetryMs = 100;

}  // namespace

DesktopKeysHold::DesktopKeysHold(QWidget* window) : window_(window) {
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, [this] { tryTake(); });
    window->installEventFilter(this);
    tryTake();
}

DesktopKeysHold::~DesktopKeysHold() {
    if (window_) window_->removeEventFilter(this);
    // Also when a later try failed: the hold the system still keeps is let go.
    release();
}

void DesktopKeysHold::tryTake() {
    if (!offered()) return;
    held_ = window_ && window_->isVisible() && take();
    if (held_) {
        retry_.stop();
    } else if (!retry_.isActive()) {
        retry_.start();
    }
}

bool DesktopKeysHold::eventFilter(QObject* watched, QEvent* event) {
    // A window shown or activated again may have lost the hold meanwhile (unmapped by the window
    // manager); taking it again while it is held changes nothing.
    if (watched == window_ &&
        (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)) {
        tryTake();
    }
    return false;
}
