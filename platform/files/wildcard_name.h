#pragma once

#include <string_view>

// Whether a path holds a wildcard ('*' or '?'). Such a path names a pattern, not a file: the
// Windows file system refuses it as an invalid name, and the handle refuses it the same way on
// every system, so that the "*.tbl" of the file panel never becomes a file of that name.
bool NamesWildcard(std::string_view path);
