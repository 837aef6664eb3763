#pragma once

#include <string>

class TDialog;

// Directory services of the file system.

enum DirListFlags : unsigned {
    DDL_DIRECTORY = 0x0010,
    DDL_DRIVES = 0x4000,
    DDL_EXCLUSIVE = 0x8000,
};

// Lists the directories (and drives, or the root where the file system has none) of the
// directory named by the pattern's directory part into the list box listId, writes that
// directory's path into the static text staticId and makes it the current directory. A
// subdirectory is listed as "[name]", the parent as "[..]", a drive as "[-x-]" and the root
// as "[-/-]". Returns false, changing nothing, when the directory cannot be listed.
bool DlgDirList(TDialog* dialog, const std::string& pattern, int listId, int staticId,
                unsigned flags);

// The selected entry of such a list as a path fragment: "name/" for a directory, "x:" for a
// drive, "/" for the root. Empty when nothing is selected.
std::string DlgDirSelect(TDialog* dialog, int listId);
