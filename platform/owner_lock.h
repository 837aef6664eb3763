#pragma once

#include <QPointer>
#include <QWidget>

// For the life of a modal dialog its owner window is disabled: it takes no key, no click and no
// Close. The dialog's own window, when it is a window of the owner, stays enabled. At the end
// the owner is enabled again as it was, activated, and its focused control takes the focus back.
class OwnerLock {
  public:
    OwnerLock(QWidget* owner, QWidget* dialog);
    ~OwnerLock();
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

  private:
    QPointer<QWidget> owner_;
    QPointer<QWidget> focus_;
    bool wasEnabled_ = true;
};
