/*
 * Searches the path for either character; an empty path holds none.
 */
#include "platform/files/wildcard_name.h"

bool NamesWildcard(std::string_view path) { return path.find_first_of("*?") != path.npos; }
