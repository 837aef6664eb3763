#include <windows.h>

#include "platform/directory.h"
#include "platform/win/wide_text.h"

bool CaseSensitiveFileNames() { return false; }

bool HasDrives() { return true; }

std::string FullPathName(const std::string& name) {
    // Windows' own rules: a drive letter, "c:name" on drive c's current directory, "\name" on
    // the current drive's root, shares, "." and "..".
    const std::wstring wide = Wide(name.empty() ? std::string(".") : name);
    const DWORD length = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return name;
    std::wstring full(length, L'\0');
    const DWORD got = ::GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (got == 0 || got >= length) return name;
    full.resize(got);
    return Utf8(full);
}
