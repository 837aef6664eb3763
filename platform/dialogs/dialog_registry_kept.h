#pragma once

#include <QString>
#include <QVariantMap>

// On Windows Qt's own settings are the registry: the file dialog writes its state under
// HKCU\Software\QtProject as it goes, whatever it is told. An object made before the dialog
// and gone after it puts back what was there before (nothing, or another Qt program's state).
// Elsewhere Qt's settings files are sent where nothing is kept, and it does nothing.
class DialogRegistryKept {
  public:
    DialogRegistryKept();
    ~DialogRegistryKept();
    DialogRegistryKept(const DialogRegistryKept&) = delete;
    DialogRegistryKept& operator=(const DialogRegistryKept&) = delete;

  private:
    bool hadQtProject_ = false;
    bool hadGroup_ = false;
    QVariantMap values_;
};
