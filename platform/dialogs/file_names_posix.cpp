#include <string>
#include <vector>

#include "platform/dialogs/file_names.h"
#include "platform/dialogs/file_system.h"

bool CaseSensitiveFileNames() {
#if defined(__APPLE__)
    return false;
#else
    return true;
#endif
}

bool HasDrives() { return false; }

std::string FullPathName(const std::string& name) {
    // Worked on as the file system's bytes, so that a directory whose name the file system's
    // encoding cannot show still takes the files saved in it.
    const char separator = '/';
    const std::string whole =
        !name.empty() && name.front() == separator ? name : CurrentDirectory() + separator + name;
    std::vector<std::string> parts;
    std::string::size_type from = 0;
    while (from <= whole.size()) {
        std::string::size_type to = whole.find(separator, from);
        if (to == std::string::npos) to = whole.size();
        const std::string part = whole.substr(from, to - from);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = to + 1;
    }
    std::string path;
    for (const std::string& part : parts) path += separator + part;
    return path.empty() ? std::string(1, separator) : path;
}
