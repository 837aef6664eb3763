#pragma once

#include <string>

// How the file system names files.

// Whether the file system tells upper from lower case in names.
bool CaseSensitiveFileNames();
// The separator of directories in paths.
char PathSeparator();
// Whether names may start with a drive ("c:").
bool HasDrives();
// Expands a name to a full path from the current directory: "." and ".." are taken away as
// written, without resolving links.
std::string FullPathName(const std::string& name);
// Lower-cases a text by the window system's rules, accented capitals included (UTF-8).
std::string LowerCase(const std::string& text);
