/*
 * Looks for the drawing program and runs it with this program's arguments. The folder of the
 * running program gives two candidates, the one beside it first and then the installed one; the
 * first that is a program file is the only one tried, and each way of failing returns Unwritable
 * with its own message.
 */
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
}  // namespace

int RunPictureProgram(const std::vector<std::string>& args) {
    const std::string own = OwnProgramPath();
    if (own.empty())
        return Say(ReportExit::Unwritable, {},
                   "no se encuentra el programa que dibuja gráficos e informes");
    const std::filesystem::path self = PathFromUtf8(own);
    // lexically_normal folds ".." by the text alone, without looking at the disk: /a/bin joined
    // with ../lib/x becomes /a/lib/x, the form that the last message shows.
    const std::filesystem::path installed =
        (self.parent_path() / VADOV_PICTURE_PROGRAM_FROM_BIN).lexically_normal();
    std::vector<std::string> argv{kReportProgram};
    argv.insert(argv.end(), args.begin(), args.end());
    for (const std::filesystem::path& path :
         {self.parent_path() / ProgramFileName(kPictureProgram), installed}) {
        const std::string program = Utf8FromPath(path);
        if (!IsProgramFile(program)) continue;
        int exitCode = 0;
        if (RunInPlace(program, argv, exitCode)) return exitCode;
        return Say(ReportExit::Unwritable, program,
                   "no se puede ejecutar el programa que dibuja gráficos e informes");
    }
    return Say(ReportExit::Unwritable, Utf8FromPath(installed),
               "falta el programa que dibuja gráficos e informes");
}
