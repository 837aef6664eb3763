#include "platform/dialogs/modal_hand_back.h"

#include <QTimer>
#include <QWidget>
#include <memory>

#include "platform/dialogs/dialog_window.h"
#include "platform/dialogs/window_activation.h"

namespace {

std::unique_ptr<QTimer> handBack;
constexpr int kHandBackMs = 250;

}  // namespace

void GiveActivationToModal() {
    if (!handBack) {
        handBack = std::make_unique<QTimer>();
        handBack->setSingleShot(true);
        QObject::connect(handBack.get(), &QTimer::timeout, [] {
            QWidget* modal = ModalWindow();
            if (modal && modal->isVisible()) ActivateWindowNow(modal);
        });
    }
    // After a pause, so that the rest of a key chord aimed at the disabled window goes nowhere
    // too; every further key for it starts the pause again.
    handBack->start(kHandBackMs);
}

void StopModalHandBack() { handBack.reset(); }
