/*
 * Lists, enters and classifies directories through the wide Windows calls; names come in and go
 * out as std::string and are widened for each call. PatternDirectory cuts a search pattern down to
 * its directory, which ReadSubdirectories can list and EnterDirectory can make current. The
 * current directory belongs to the whole process, so entering one changes what every relative name
 * means from then on.
 */
#include <windows.h>

#include "platform/dialogs/file_system.h"
#include "platform/files/wide_text_win.h"

namespace {
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
}  // namespace

// The separator stays on the result, so a root keeps its meaning: "c:\data\*.txt" gives "c:\data\"
// and "c:\*.txt" gives "c:\", while "*.txt" gives ".".
std::string PatternDirectory(const std::string& pattern) {
    const std::string::size_type cut = pattern.find_last_of("\\/");
    if (cut != std::string::npos) return pattern.substr(0, cut + 1);
    // "c:*.*": the current directory of drive c.
    if (pattern.size() >= 2 && pattern[1] == ':') return pattern.substr(0, 2);
    return ".";
}

bool ReadSubdirectories(const std::string& directory, std::vector<std::string>& names) {
    std::wstring pattern = Wide(directory);
    // No separator goes after a colon: "c:*" searches drive c's current directory, "c:\*" would
    // search its root. An empty directory leaves "*", the current one.
    if (!pattern.empty() && !IsSeparator(pattern.back()) && pattern.back() != L':')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, 0);
    // A search that matches nothing is an empty directory, not a failure. On success names are
    // appended; what the vector held before stays.
    if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::wstring name = found.cFileName;
        // In a do-while, continue jumps to the condition, so a skipped entry still moves the
        // search on.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
        if (name.empty() || name[0] == L'.') continue;  // ".", ".." and hidden directories
        names.push_back(Utf8(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return true;
}

bool EnterDirectory(const std::string& directory) {
    const std::wstring wide = Wide(directory);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    return ::SetCurrentDirectoryW(wide.c_str()) != 0;
}

std::string CurrentDirectory() {
    const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring buffer(length, L'\0');
    const DWORD got = ::GetCurrentDirectoryW(length, buffer.data());
    // The first call counts the terminating zero and a successful second one does not, so got >=
    // length means that the directory changed to a longer one in between.
    if (got == 0 || got >= length) return {};
    buffer.resize(got);
    return Utf8(buffer);
}

bool IsRootDirectory(const std::string& directory) {
    // "c:\" or a share's root "\\server\share\".
    const std::wstring wide = Wide(directory);
    if (wide.size() == 3 && wide[1] == L':' && IsSeparator(wide[2])) return true;
    if (wide.size() < 2 || !IsSeparator(wide[0]) || !IsSeparator(wide[1])) return false;
    std::size_t parts = 0;
    for (std::size_t i = 2; i < wide.size(); ++i) {
        // A trailing separator is not counted: "\\server\share\" has one part break and is a root,
        // "\\server\share\docs" has two and is not.
        if (IsSeparator(wide[i]) && i + 1 < wide.size()) ++parts;
    }
    return parts <= 1;
}

QString ShownFileName(const std::string& name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}
