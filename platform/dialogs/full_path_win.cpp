/*
 * Asks Windows for the length, terminating zero included, and then for the text; an empty name
 * stands for the current directory.
 */
#include "platform/dialogs/full_path_win.h"

#include <windows.h>

#include "platform/files/wide_text_win.h"

std::string WindowsFullPath(const std::string& name) {
    const std::wstring wide = Wide(name.empty() ? std::string(".") : name);
    const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return name;
    std::wstring full(length, L'\0');
    const DWORD got = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    // A result that no longer fits leaves the name unexpanded.
    if (got == 0 || got >= length) return name;
    full.resize(got);
    return Utf8(full);
}
