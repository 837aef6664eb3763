#include "platform/dialogs/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include "platform/base/qt_bridge.h"
#include "platform/dialogs/dialog_window.h"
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

// On Windows Qt's own settings are the registry, which the above does not move: the dialog
// writes its state under HKCU\Software\QtProject as it goes, whatever it is told. What was
// there before the dialog (nothing, or another Qt program's state) is put back once it is gone.
class DialogRegistryKept {
  public:
#ifdef Q_OS_WIN
    DialogRegistryKept() {
        QSettings software(Software(), QSettings::NativeFormat);
        hadQtProject_ = software.childGroups().contains(QtProject(), Qt::CaseInsensitive);
        if (!hadQtProject_) return;
        QSettings qt(QSettings::NativeFormat, QSettings::UserScope, QtProject());
        hadGroup_ = qt.childGroups().contains(Group());
        qt.beginGroup(Group());
        for (const QString& key : qt.allKeys()) values_.insert(key, qt.value(key));
    }
    ~DialogRegistryKept() {
        if (!hadQtProject_) {
            QSettings(Software(), QSettings::NativeFormat).remove(QtProject());
            return;
        }
        QSettings qt(QSettings::NativeFormat, QSettings::UserScope, QtProject());
        qt.remove(Group());
        if (!hadGroup_) return;
        qt.beginGroup(Group());
        for (auto value = values_.cbegin(); value != values_.cend(); ++value)
            qt.setValue(value.key(), value.value());
    }

  private:
    static QString Software() { return QStringLiteral("HKEY_CURRENT_USER\\Software"); }
    static QString QtProject() { return QStringLiteral("QtProject"); }
    static QString Group() { return QStringLiteral("FileDialog"); }
    bool hadQtProject_ = false;
    bool hadGroup_ = false;
    QVariantMap values_;
#endif
};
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
