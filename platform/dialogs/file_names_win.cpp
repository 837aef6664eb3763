#include "platform/dialogs/file_names.h"
#include "platform/dialogs/full_path_win.h"

bool CaseSensitiveFileNames() { return false; }

bool HasDrives() { return true; }

std::string FullPathName(const std::string& name) { return WindowsFullPath(name); }
