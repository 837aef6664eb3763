// The report window of vadov-informe: vadov-informe --ventana [FICHERO...].
#include <QApplication>
#include <QSettings>
#include <string>
#include <vector>

#include "platform/dialogs/qt_spanish.h"
#include "report_window/report_window.h"

namespace {
// Qt's file and print dialogs read and write their last folders and choices in Qt's own
// settings; this program remembers nothing between runs, so they are sent where nothing can
// be read from or written to.
void KeepNoSettings() {
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Informes de Vadov"));
    QApplication::setDesktopFileName(QStringLiteral("vadov-informes"));
    KeepNoSettings();
    // Qt's own dialogs (printing, files) in Spanish whatever the system's language, as the
    // rest of the window.
    UseSpanishForQt();
    std::vector<std::string> files;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        if (argument == QStringLiteral("--ventana")) continue;
        files.push_back(argument.toStdString());
    }
    ReportWindow window;
    window.show();
    window.OpenFiles(files);
    return QApplication::exec();
}
