#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/dialogs/file_system.h"

namespace {
bool IsSubdirectory(const std::string& directory, const dirent& entry) {
    const std::string name = entry.d_name;
    if (name.empty() || name[0] == '.') return false;  // ".", ".." and hidden directories
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
    struct stat st;
    return ::stat((directory + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::string PatternDirectory(const std::string& pattern) {
    const std::string::size_type cut = pattern.find_last_of('/');
    return cut == std::string::npos ? "." : pattern.substr(0, cut + 1);
}

bool ReadSubdirectories(const std::string& directory, std::vector<std::string>& names) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsSubdirectory(directory, *entry)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return true;
}

bool EnterDirectory(const std::string& directory) {
    struct stat st;
    if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return ::chdir(directory.c_str()) == 0;
}

std::string CurrentDirectory() {
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool IsRootDirectory(const std::string& directory) { return directory == "/"; }

QString ShownFileName(const std::string& name) {
    return QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
}
