#include "report/picture_program.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "report/report_messages.h"
#include "report/report_options.h"

// VADOV_PICTURE_PROGRAM_FROM_BIN, set by the build: the picture program's installed path,
// relative to the folder of the installed vadov-informe.

namespace {
constexpr const char* kPictureProgram = "vadov-informe-graficos";
}  // namespace

int RunPictureProgram(const std::vector<std::string>& args) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path installed =
        (self.parent_path() / VADOV_PICTURE_PROGRAM_FROM_BIN).lexically_normal();
    if (error)
        return Say(ReportExit::Unwritable, {},
                   "no se encuentra el programa que dibuja gráficos e informes");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kInformeProgram));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (const std::filesystem::path& path : {self.parent_path() / kPictureProgram, installed}) {
        if (::access(path.c_str(), X_OK) != 0) continue;
        ::execv(path.c_str(), argv.data());
        return Say(ReportExit::Unwritable, path.string(),
                   "no se puede ejecutar el programa que dibuja gráficos e informes");
    }
    return Say(ReportExit::Unwritable, installed.string(),
               "falta el programa que dibuja gráficos e informes");
}
