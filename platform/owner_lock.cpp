#include "platform/owner_lock.h"

OwnerLock::OwnerLock(QWidget* owner, QWidget* dialog) : owner_(owner) {
    if (!owner_) return;
    focus_ = owner_->focusWidget();
    wasEnabled_ = owner_->isEnabled();
    owner_->setEnabled(false);
    // Disabling a window disables the windows it owns; the dialog itself takes input.
    if (dialog && dialog->isWindow()) dialog->setEnabled(true);
}

OwnerLock::~OwnerLock() {
    if (!owner_) return;
    owner_->setEnabled(wasEnabled_);
    if (!wasEnabled_ || !owner_->isVisible()) return;
    owner_->window()->activateWindow();
    if (focus_ && focus_->isEnabled() && owner_->isAncestorOf(focus_)) {
        focus_->setFocus(Qt::ActiveWindowFocusReason);
    }
}
