#include "report/picture_program.h"

#include <filesystem>

#include "platform/system/console.h"
#include "report/report_messages.h"
#include "report/report_options.h"
#include "report/utf8_path.h"

// VADOV_PICTURE_PROGRAM_FROM_BIN, set by the build: the picture program's installed path,
// relative to the folder of the installed vadov-informe.

namespace {
constexpr const char* kPictureProgram = "vadov-informe-graficos";
constexpr const char* kWindowProgram = "vadov-informe-ventana";

// Runs program (beside this one as built, else where installed, in the picture program's
// folder) in place of this one with args; what names it in the messages.
int RunHelper(const char* program, const std::vector<std::string>& args, const std::string& what) {
    const std::string own = OwnProgramPath();
    if (own.empty()) return Say(ReportExit::Unwritable, {}, "no se encuentra el programa " + what);
    const std::filesystem::path self = PathFromUtf8(own);
    // Named as the build names the picture program's installed path.
    const std::filesystem::path installed =
        ((self.parent_path() / VADOV_PICTURE_PROGRAM_FROM_BIN).parent_path() / program)
            .lexically_normal();
    std::vector<std::string> argv{kReportProgram};
    argv.insert(argv.end(), args.begin(), args.end());
    for (const std::filesystem::path& path :
         {self.parent_path() / ProgramFileName(program), installed}) {
        const std::string file = Utf8FromPath(path);
        if (!IsProgramFile(file)) continue;
        int exitCode = 0;
        if (RunInPlace(file, argv, exitCode)) return exitCode;
        return Say(ReportExit::Unwritable, file, "no se puede ejecutar el programa " + what);
    }
    return Say(ReportExit::Unwritable, Utf8FromPath(installed), "falta el programa " + what);
}
}  // namespace

int RunPictureProgram(const std::vector<std::string>& args) {
    return RunHelper(kPictureProgram, args, "que dibuja gráficos e informes");
}

int RunWindowProgram(const std::vector<std::string>& args) {
    return RunHelper(kWindowProgram, args, "de la ventana de informes");
}
