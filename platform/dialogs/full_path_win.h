#pragma once

#include <string>

// A name expanded to a full path by Windows' own rules: a drive letter, "c:name" from drive c's
// current directory, "\name" from the current drive's root, shares, "." and "..". The name
// itself when Windows cannot expand it.
std::string WindowsFullPath(const std::string& name);
