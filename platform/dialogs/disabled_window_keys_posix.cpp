#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <memory>

#include "platform/dialogs/dialog_window.h"
#include "platform/dialogs/disabled_window_keys.h"
#include "platform/dialogs/modal_hand_back.h"

namespace {

class DisabledWindowKeys : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind == XCB_FOCUS_IN) {
            // The keyboard moved onto a window that takes no input: it goes back to the dialog.
            const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            if (focus->detail != XCB_NOTIFY_DETAIL_POINTER && disabled(focus->event)) {
                GiveActivationToModal();
            }
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        // Qt gives a key to its active window whatever window the server named; a key for a
        // window that takes no input goes nowhere instead.
        if (!disabled(reinterpret_cast<const xcb_key_press_event_t*>(event)->event)) return false;
        GiveActivationToModal();
        return true;
    }

  private:
    static bool disabled(xcb_window_t id) {
        const QWidget* window = QWidget::find(static_cast<WId>(id));
        return window != nullptr && window->isWindow() && !window->isEnabled();
    }
};

std::unique_ptr<DisabledWindowKeys> filter;

}  // namespace

void InstallDisabledWindowKeyFilter() {
    if (filter || QCoreApplication::instance() == nullptr) return;
    filter = std::make_unique<DisabledWindowKeys>();
    QCoreApplication::instance()->installNativeEventFilter(filter.get());
}

void RemoveDisabledWindowKeyFilter() {
    StopModalHandBack();
    if (!filter) return;
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(filter.get());
    }
    filter.reset();
}
