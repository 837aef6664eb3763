#pragma once

#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <vector>

// For the life of a modal dialog its owner window is disabled: it takes no key, no click and no
// Close. It keeps its look, as a disabled owner does on the window system: only the controls
// that were disabled before show as disabled. The dialog's own window, when it is a window of
// the owner, stays enabled. At the end the owner is enabled again as it was, activated, and its
// focused control takes the focus back.
class OwnerLock {
  public:
    OwnerLock(QWidget* owner, QWidget* dialog);
    ~OwnerLock();
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

  private:
    struct Look {
        QPointer<QWidget> widget;
        QPalette palette;
        bool own;  // the palette was set on the widget itself
    };
    void keepLook(QWidget* widget, const QPalette& palette);

    QPointer<QWidget> owner_;
    QPointer<QWidget> focus_;
    bool wasEnabled_ = true;
    std::vector<Look> looks_;
};
