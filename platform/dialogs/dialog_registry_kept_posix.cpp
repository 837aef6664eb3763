#include "platform/dialogs/dialog_registry_kept.h"

// Qt's settings files are sent where nothing is kept (file_dialog.cpp): nothing to put back.
DialogRegistryKept::DialogRegistryKept() = default;
DialogRegistryKept::~DialogRegistryKept() = default;
