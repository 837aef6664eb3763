/*
 * Answers each question with a direct POSIX or Linux call and keeps no state of its own between
 * calls.
 */
#include <pwd.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/files/text_file.h"
#include "platform/system/console.h"

std::vector<std::string> ConsoleArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool WriteStandardOutput(const char* data, std::size_t size) {
    return WriteFully(STDOUT_FILENO, data, size);
}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

std::string OwnProgramPath() {
    std::error_code error;
    // The kernel keeps this link to the running program's file, so neither argv[0] nor the search
    // path is needed.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

std::string ProgramFileName(const std::string& name) { return name; }

bool IsProgramFile(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

bool RunInPlace(const std::string& path, const std::vector<std::string>& args, int&) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    // execv returns only on failure; on success this process has become the other program, so
    // exitCode is never set here.
    return false;
}

int StandardOutputColumns() {
    winsize size{};
    if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0)
        return size.ws_col;
    return 0;
}

std::string UserName() {
    const passwd* user = ::getpwuid(::getuid());
    if (user == nullptr) return {};
    std::string name = user->pw_gecos ? user->pw_gecos : "";
    // The full name ends at the first comma: "Full Name,Room 5" gives "Full Name". Without a comma
    // the whole text stays, and an empty result falls back to the login name.
    name = name.substr(0, name.find(','));
    return name.empty() ? user->pw_name : name;
}

std::string NewTemporaryFile(const std::string& prefix) {
    std::error_code error;
    std::string path = (std::filesystem::temp_directory_path(error) / (prefix + "XXXXXX")).string();
    // mkstemp creates the file and writes the name it chose over the six X's in path itself.
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return {};
    ::close(fd);
    return path;
}
