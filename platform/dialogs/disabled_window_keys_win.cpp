#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QWidget>
#include <memory>

#include "platform/dialogs/dialog_window.h"
#include "platform/dialogs/disabled_window_keys.h"
#include "platform/dialogs/modal_hand_back.h"
#include "platform/window_system/native_window_win.h"

// On Windows the disabled owner of a modal dialog is disabled in the window system too
// (EnableWindow), as the system's own modal dialogs do it: Windows then gives it no key and no
// click, and a click on it brings the dialog forward. What may still reach it, input already
// queued for it when it was disabled, is dropped here.

namespace {

QWidget* TopLevelOf(quintptr hwnd) {
    for (quintptr at = hwnd; at != 0; at = NativeParent(at)) {
        QWidget* widget = QWidget::find(static_cast<WId>(at));
        if (widget != nullptr) return widget->window();
    }
    return nullptr;
}

class DisabledWindowInput : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "windows_generic_MSG" || !WindowIdsAreHwnds()) return false;
        const NativeMessage msg = ReadNativeMessage(message);
        if (!msg.input && !msg.focus) return false;
        QWidget* window = TopLevelOf(msg.window);
        if (window == nullptr || window->isEnabled() || ModalWindow() == window) return false;
        const quintptr own = static_cast<quintptr>(window->winId());
        if (NativeWindowEnabled(own)) EnableNativeWindow(own, false);
        GiveActivationToModal();
        return msg.input;
    }
};

// Keeps the native top-level windows' enabled state with their widgets'.
class EnabledFollower : public QObject {
  public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::EnabledChange) return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget != nullptr && widget->isWindow() && widget->internalWinId() != 0 &&
            WindowIdsAreHwnds())
            EnableNativeWindow(static_cast<quintptr>(widget->internalWinId()), widget->isEnabled());
        return false;
    }
};

std::unique_ptr<DisabledWindowInput> filter;
std::unique_ptr<EnabledFollower> follower;

}  // namespace

void InstallDisabledWindowKeyFilter() {
    if (filter || QCoreApplication::instance() == nullptr) return;
    filter = std::make_unique<DisabledWindowInput>();
    follower = std::make_unique<EnabledFollower>();
    QCoreApplication::instance()->installNativeEventFilter(filter.get());
    QCoreApplication::instance()->installEventFilter(follower.get());
}

void RemoveDisabledWindowKeyFilter() {
    StopModalHandBack();
    if (!filter) return;
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(filter.get());
        QCoreApplication::instance()->removeEventFilter(follower.get());
    }
    filter.reset();
    follower.reset();
}
