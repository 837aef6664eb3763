#include "platform/directory.h"
#include "platform/win/full_path.h"

bool CaseSensitiveFileNames() { return false; }

bool HasDrives() { return true; }

std::string FullPathName(const std::string& name) { return WindowsFullPath(name); }
