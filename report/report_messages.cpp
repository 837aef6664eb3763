/*
 * Turns a failed read or write, or an unsuitable file, into one Spanish line on the standard error
 * and the exit code that goes with it. The reporting functions build their text and return through
 * Say, so a caller can hand their result straight on. UnreadableText and UnwritableText run after
 * the operation has failed: they ask the file system for the cause, starting with the most telling
 * ones and ending with a general text.
 */
#include "report/report_messages.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/files/text_file.h"
#include "report/report_options.h"
#include "report/utf8_path.h"
#include "storage/io_error_text.h"

int Say(int code, const std::string& about, const std::string& message) {
    const std::string line = std::string(kReportProgram) + ": " +
                             (about.empty() ? std::string() : about + ": ") + message + "\n";
    std::fputs(line.c_str(), stderr);
    return code;
}

namespace {

namespace fs = std::filesystem;

// The folder an output is made in: its path's, or the current folder.
fs::path FolderOf(const std::string& path) {
    // A bare name such as "datos.tbl" has an empty parent path, which a file system query would
    // not find, so "." takes its place.
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::string Quote(const fs::path& path) { return "«" + path.string() + "»"; }

// Whether opening path the way mode says is refused for want of permission.
bool PermissionDenied(const std::string& path, const char* mode) {
    // errno tells the reason only straight after the failed fopen, so no other call may come
    // between. A mode that writes could create or truncate the file.
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file) {
        std::fclose(file);
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

}  // namespace

std::string UnreadableText(const std::string& file, int code) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (code == IoCode::FileNotFound || code == IoCode::PathNotFound ||
        status.type() == fs::file_type::not_found) {
        const fs::path folder = FolderOf(file);
        if (!fs::is_directory(folder, error))
            return "no existe: no hay carpeta " + Quote(folder) + " (" + IoErrorText(code) + ")";
        return "no existe ese fichero (" + IoErrorText(code) + ")";
    }
    if (status.type() == fs::file_type::directory)
        return "es una carpeta, no un fichero de resultados";
    // None and unknown mean that status could not tell, so they go on to the permission test.
    // Pipes have to be turned away before it, since opening one for reading can block until a
    // writer appears.
    if (status.type() != fs::file_type::regular && status.type() != fs::file_type::none &&
        status.type() != fs::file_type::unknown)
        return "no es un fichero regular (es un dispositivo, una tubería o un «socket»)";
    // Settled before the trial opening, which the same lock could refuse and so look like a
    // missing permission.
    if (code == IoCode::FileInUse) return IoErrorText(code);
    if (PermissionDenied(file, "rb")) return "permiso denegado: no se puede leer";
    return "no se puede leer (" + IoErrorText(code) + ")";
}

std::string UnwritableText(const std::string& output, const SaveOutcome& outcome, int error) {
    // The output was opened and the failure came later, in the writing, so the folder and
    // permission questions below do not apply.
    if (outcome.Opened || output.empty()) {
        if (error == ENOSPC) return "el disco está lleno: no cabe la salida";
        std::error_code spaceError;
        const fs::space_info space = fs::space(FolderOf(output), spaceError);
        // The name is tested again because FolderOf gives "." for an empty one, and the free space
        // of the current folder says nothing about the standard output.
        if (!output.empty() && !spaceError && space.available == 0)
            return "el disco está lleno: no cabe la salida";
        return "error de escritura (el disco lleno o el soporte retirado): " + WriteFailureText();
    }
    std::error_code code;
    const fs::file_status status = fs::status(output, code);
    const fs::path folder = FolderOf(output);
    if (status.type() == fs::file_type::directory) return "es una carpeta, no se escribe en ella";
    if (status.type() == fs::file_type::not_found) {
        if (!fs::exists(folder, code)) return "no existe la carpeta " + Quote(folder);
        if (!fs::is_directory(folder, code)) return Quote(folder) + " no es una carpeta";
    } else if (status.type() != fs::file_type::regular && status.type() != fs::file_type::none &&
               status.type() != fs::file_type::unknown) {
        return "no es un fichero regular (es un dispositivo, una tubería o un «socket»): solo se "
               "escribe en ficheros";
    }
    if (outcome.Code == IoCode::AccessDenied) {
        if (status.type() == fs::file_type::not_found)
            return "permiso denegado: no se puede crear un fichero en la carpeta " + Quote(folder);
        return "permiso denegado: no se puede escribir en el fichero";
    }
    return "no se puede crear (" + SaveOutcomeText(outcome) + ")";
}

int Unreadable(const std::string& file, int code) {
    return Say(ReportExit::Unreadable, file, UnreadableText(file, code));
}

int Unwritable(const std::string& output, const SaveOutcome& outcome, int error) {
    return Say(ReportExit::Unwritable, output.empty() ? "salida estándar" : output,
               UnwritableText(output, outcome, error));
}

int NoVadovRecord(const std::string& file) {
    return Say(ReportExit::NotResults, file,
               "no es un fichero de resultados de VADOV: ninguna de sus líneas es un registro de "
               "VADOV");
}

namespace {
std::string RecordCount(std::size_t count) {
    return count == 1 ? "1 registro" : std::to_string(count) + " registros";
}
}  // namespace

int NoRecord(const std::string& file, int record, std::size_t count) {
    return Say(ReportExit::NoRecord, file,
               "no hay registro " + std::to_string(record) + " (el fichero tiene " +
                   RecordCount(count) + ")");
}

bool IsTheResultsFile(const std::string& output, const std::string& file) {
    std::error_code error;
    // equivalent compares the files themselves, not the spelling of their paths, so "./datos.tbl"
    // or a link to datos.tbl counts as the same file. An output that does not exist yet gives
    // false, through error and without an exception.
    return !output.empty() &&
           std::filesystem::equivalent(PathFromUtf8(output), PathFromUtf8(file), error);
}

int RefuseResultsFile(const std::string& output) {
    return Say(ReportExit::Unwritable, output,
               "es el fichero de resultados, en el que no se escribe");
}
