#include "platform/disabled_window_keys.h"

#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "platform/dialog_window.h"

// On Windows the disabled owner of a modal dialog is disabled in the window system too
// (EnableWindow), as the system's own modal dialogs do it: Windows then gives it no key and no
// click, and a click on it brings the dialog forward. What may still reach it, input already
// queued for it when it was disabled, is dropped here.

namespace {

QWidget* TopLevelOf(HWND hwnd) {
    for (HWND at = hwnd; at != nullptr; at = ::GetParent(at)) {
        QWidget* widget = QWidget::find(reinterpret_cast<WId>(at));
        if (widget != nullptr) return widget->window();
    }
    return nullptr;
}

bool IsInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

class DisabledWindowInput : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "windows_generic_MSG") return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (!IsInput(msg->message) && msg->message != WM_SETFOCUS) return false;
        QWidget* window = TopLevelOf(msg->hwnd);
        if (window == nullptr || window->isEnabled() || ModalWindow() == window) return false;
        // The native window follows the widget's state.
        if (::IsWindowEnabled(reinterpret_cast<HWND>(window->winId())))
            ::EnableWindow(reinterpret_cast<HWND>(window->winId()), FALSE);
        GiveActivationToModal();
        return msg->message != WM_SETFOCUS;
    }
};

std::unique_ptr<DisabledWindowInput> filter;
std::unique_ptr<QTimer> handBack;
constexpr int kHandBackMs = 250;

// Keeps the native windows' enabled state with their widgets'.
class EnabledFollower : public QObject {
  public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget != nullptr && widget->isWindow() && widget->internalWinId() != 0)
                ::EnableWindow(reinterpret_cast<HWND>(widget->internalWinId()),
                               widget->isEnabled() ? TRUE : FALSE);
        }
        return false;
    }
};
std::unique_ptr<EnabledFollower> follower;

}  // namespace

void GiveActivationToModal() {
    if (!handBack) {
        handBack = std::make_unique<QTimer>();
        handBack->setSingleShot(true);
        QObject::connect(handBack.get(), &QTimer::timeout, [] {
            QWidget* modal = ModalWindow();
            if (modal == nullptr || !modal->isVisible()) return;
            if (modal->internalWinId() != 0)
                ::SetForegroundWindow(reinterpret_cast<HWND>(modal->internalWinId()));
            modal->activateWindow();
        });
    }
    handBack->start(kHandBackMs);
}

void InstallDisabledWindowKeyFilter() {
    if (filter || QCoreApplication::instance() == nullptr) return;
    filter = std::make_unique<DisabledWindowInput>();
    follower = std::make_unique<EnabledFollower>();
    QCoreApplication::instance()->installNativeEventFilter(filter.get());
    QCoreApplication::instance()->installEventFilter(follower.get());
}

void RemoveDisabledWindowKeyFilter() {
    handBack.reset();
    if (!filter) return;
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(filter.get());
        QCoreApplication::instance()->removeEventFilter(follower.get());
    }
    filter.reset();
    follower.reset();
}
