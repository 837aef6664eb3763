#include "platform/dialogs/owner_lock.h"

namespace {
// The palette with the colours of the enabled state in its disabled group.
QPalette EnabledLook(QPalette palette) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setColor(QPalette::Disabled, r, palette.color(QPalette::Inactive, r));
    }
    return palette;
}
}  // namespace

void OwnerLock::keepLook(QWidget* widget, const QPalette& palette) {
    looks_.push_back(Look{widget, widget->palette(), widget->testAttribute(Qt::WA_SetPalette)});
    // Every colour set, so that none comes from the owner's palette any more.
    QPalette fixed = palette;
    fixed.setResolveMask(~QPalette::ResolveMask(0));
    widget->setPalette(fixed);
}

OwnerLock::OwnerLock(QWidget* owner, QWidget* dialog) : owner_(owner) {
    if (!owner_) return;
    focus_ = owner_->focusWidget();
    wasEnabled_ = owner_->isEnabled();
    if (wasEnabled_) {
        // Controls disabled already keep their disabled look.
        for (QWidget* child : owner_->findChildren<QWidget*>()) {
            if (!child->isWindow() && !child->isEnabled()) keepLook(child, child->palette());
        }
        keepLook(owner_, EnabledLook(owner_->palette()));
    }
    owner_->setEnabled(false);
    // Disabling a window disables the windows it owns; the dialog itself takes input.
    if (dialog && dialog->isWindow()) dialog->setEnabled(true);
}

OwnerLock::~OwnerLock() {
    for (auto it = looks_.rbegin(); it != looks_.rend(); ++it) {
        if (!it->widget) continue;
        it->widget->setPalette(it->own ? it->palette : QPalette());
        if (!it->own) it->widget->setAttribute(Qt::WA_SetPalette, false);
    }
    if (!owner_) return;
    owner_->setEnabled(wasEnabled_);
    if (!wasEnabled_ || !owner_->isVisible()) return;
    owner_->window()->activateWindow();
    if (focus_ && focus_->isEnabled() && owner_->isAncestorOf(focus_)) {
        focus_->setFocus(Qt::ActiveWindowFocusReason);
    }
}
