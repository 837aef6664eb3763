/*
 * Asks for a file name in a modal Qt dialog, or takes the answer of a handler set beforehand,
 * which replaces the dialog completely. In RunFileOpenDialog, path comes in as the name filter and
 * goes out as the chosen absolute path; when the dialog is cancelled it keeps its value.
 */
#include "platform/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/dialog_window.h"
#include "platform/qt_bridge.h"
#include "platform/window.h"

namespace {
std::function<int(std::string&)>& handler() {
    static std::function<int(std::string&)> answer;
    return answer;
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
    // Only the last part of the path counts: with *.txt, /a.b/list becomes /a.b/list.txt, while
    // list.dat stays as it is.
    if (last.isEmpty() || last.contains(QLatin1Char('.')) || dot < 0) return name;
    return FromQt(q + p.mid(dot));
}

int RunFileOpenDialog(TDialog* owner, std::string& path) {
    if (handler()) return handler()(path);
    QWidget* parent = owner && owner->Window() ? owner->Window() : nullptr;
    QFileDialog dialog(parent, QStringLiteral("File Open"), QDir::currentPath());
    dialog.setObjectName(QStringLiteral("FileOpen"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // This mode also accepts a name that does not exist, so the caller has to deal with a missing
    // file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(ToQt(path));
    dialog.setWindowModality(Qt::ApplicationModal);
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
