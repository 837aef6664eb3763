#include "platform/dialogs/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include "platform/base/qt_bridge.h"
#include "platform/dialogs/dialog_registry_kept.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/dialogs/file_dialog_columns.h"
#include "platform/dialogs/window.h"

namespace {
std::function<int(std::string&)>& handler() {
    static std::function<int(std::string&)> answer;
    return answer;
}

// Qt's file dialog reads its last directory, history and view from Qt's own settings file when
// it is made and writes them back when it goes. This program remembers nothing between runs:
// every settings file is sent where nothing can be read from or written to.
void ForgetDialogSettings() {
    static const bool done = [] {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
                QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
            }
        }
        return true;
    }();
    (void)done;
}

}  // namespace

void SetFileDialogHandler(std::function<int(std::string&)> answer) {
    handler() = std::move(answer);
}

std::string WithDefaultExtension(const std::string& name, const std::string& pattern) {
    const QString q = ToQt(name);
    const QString last = q.section(QLatin1Char('/'), -1);
    const QString p = ToQt(pattern);
    const qsizetype dot = p.lastIndexOf(QLatin1Char('.'));
    if (last.isEmpty() || last.contains(QLatin1Char('.')) || dot < 0) return name;
    return FromQt(q + p.mid(dot));
}

int RunFileOpenDialog(TDialog* owner, std::string& path) {
    if (handler()) return handler()(path);
    ForgetDialogSettings();
    QWidget* parent = owner && owner->Window() ? owner->Window() : nullptr;
    [[maybe_unused]] const DialogRegistryKept kept;  // made before the dialog, so it ends after it
    QFileDialog dialog(parent, QStringLiteral("File Open"), QDir::currentPath());
    dialog.setObjectName(QStringLiteral("FileOpen"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(ToQt(path));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setHistory({});  // it starts in the current directory, with no earlier ones offered
    UseSpanishFileColumns(dialog);
    const int result = dialog.exec();
    // Moving through directories in the dialog changes the program's current directory.
    QDir::setCurrent(dialog.directory().absolutePath());
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
    const QString chosen = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    path = WithDefaultExtension(
        FromQt(chosen),
        FromQt(dialog.selectedNameFilter().isEmpty() ? ToQt(path) : dialog.selectedNameFilter()));
    return IDOK;
}
