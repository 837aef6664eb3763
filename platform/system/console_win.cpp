/*
 * Does the console work through the Win32 API, turning UTF-8 into wide text on the way in and back
 * on the way out. ConsoleArguments has to run first, since it sets the code page and the binary
 * mode that later output relies on. RunInPlace joins the arguments into one command line with
 * Quoted, then starts a child process and waits for it. NewTemporaryFile departs from UTF-8: its
 * path goes through AnsiPath.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/system/console.h"
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>

#include "platform/files/text_file.h"
#include "platform/files/wide_text_win.h"

namespace {
// One argument quoted as the C runtime's command-line parser reads it back.
std::wstring Quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special to the parser only before a quote, where each is doubled and one
        // more added for the quote itself: one backslash and a quote become three backslashes and
        // a quote. Before other characters they stay as counted.
        if (c == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote comes next, so a trailing run is doubled too, or its last backslash would
    // escape that quote.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// The path in the system's ANSI code page, in which the C library's narrow file functions
// (fopen, remove) take it; empty when a character of it is not in that page.
std::string AnsiPath(const std::wstring& path) {
    // WideCharToMultiByte fails for UTF-8 when asked to report lossy characters, so that code page
    // is handled apart.
    if (::GetACP() == CP_UTF8) return Utf8(path);
    BOOL lossy = FALSE;
    const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, nullptr,
                                           0, nullptr, &lossy);
    if (size <= 0 || lossy) return {};
    std::string ansi(static_cast<std::size_t>(size), '\0');
    if (::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, ansi.data(), size,
                              nullptr, &lossy) != size ||
        lossy)
        return {};
    // The length of -1 made size count the ending null, which is dropped here.
    ansi.resize(static_cast<std::size_t>(size) - 1);
    return ansi;
}
}  // namespace

std::vector<std::string> ConsoleArguments(int, char**) {
    ::SetConsoleOutputCP(CP_UTF8);
    // Text already buffered must leave before the mode changes, or it would be written under the
    // new one.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide != nullptr && i < count; ++i) args.push_back(Utf8(wide[i]));
    ::LocalFree(wide);
    return args;
}

bool WriteStandardOutput(const char* data, std::size_t size) {
    return WriteFully(::_fileno(stdout), data, size);
}

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::string OwnProgramPath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD got =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (got == 0) return {};
        // A result equal to the buffer size means the path was cut; the loop then doubles the
        // buffer (260, then 520) and asks again.
        if (got < buffer.size()) {
            buffer.resize(got);
            return Utf8(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string ProgramFileName(const std::string& name) { return name + ".exe"; }

bool IsProgramFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RunInPlace(const std::string& path, const std::vector<std::string>& args, int& exitCode) {
    std::wstring line;
    for (const std::string& arg : args) line += (line.empty() ? L"" : L" ") + Quoted(Wide(arg));
    // The child writes to the same handles, so text still buffered here would otherwise appear
    // after its output.
    std::fflush(stdout);
    std::fflush(stderr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // CreateProcessW may change the command line in place, so it gets the writable line.data();
    // TRUE lets the child inherit the handles.
    if (!::CreateProcessW(Wide(path).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &startup, &process))
        return false;
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hProcess);
    exitCode = static_cast<int>(code);
    return true;
}

int StandardOutputColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info) == 0) return 0;
    // Both edges lie inside the window: 0 to 119 makes 120 columns.
    return info.srWindow.Right - info.srWindow.Left + 1;
}

std::string UserName() {
    wchar_t name[257];
    DWORD size = 257;
    return ::GetUserNameW(name, &size) != 0 ? Utf8(name) : std::string();
}

std::string NewTemporaryFile(const std::string& prefix) {
    wchar_t folder[MAX_PATH + 1];
    wchar_t path[MAX_PATH + 1];
    const DWORD got = ::GetTempPathW(MAX_PATH + 1, folder);
    // A result above MAX_PATH is the size needed, not the length of a path in folder.
    if (got == 0 || got > MAX_PATH) return {};
    // Given 0, GetTempFileNameW picks an unused name and creates the file.
    if (::GetTempFileNameW(folder, Wide(prefix.substr(0, 3)).c_str(), 0, path) == 0) return {};
    // The folder is the user's own (C:\Users\José\AppData\Local\Temp): where its long name
    // does not fit the ANSI code page, its short name does.
    std::string narrow = AnsiPath(path);
    if (narrow.empty()) {
        wchar_t shortPath[MAX_PATH + 1];
        const DWORD length = ::GetShortPathNameW(path, shortPath, MAX_PATH + 1);
        if (length > 0 && length <= MAX_PATH) narrow = AnsiPath(shortPath);
    }
    // The file exists by now, so it is removed when no path to it can be returned.
    if (narrow.empty()) ::DeleteFileW(path);
    return narrow;
}
