#include <QSettings>
#include <QStringList>

#include "platform/dialogs/dialog_registry_kept.h"

namespace {
QString Software() { return QStringLiteral("HKEY_CURRENT_USER\\Software"); }
QString QtProject() { return QStringLiteral("QtProject"); }
QString Group() { return QStringLiteral("FileDialog"); }
}  // namespace

DialogRegistryKept::DialogRegistryKept() {
    QSettings software(Software(), QSettings::NativeFormat);
    hadQtProject_ = software.childGroups().contains(QtProject(), Qt::CaseInsensitive);
    if (!hadQtProject_) return;
    QSettings qt(QSettings::NativeFormat, QSettings::UserScope, QtProject());
    hadGroup_ = qt.childGroups().contains(Group());
    qt.beginGroup(Group());
    for (const QString& key : qt.allKeys()) values_.insert(key, qt.value(key));
}

DialogRegistryKept::~DialogRegistryKept() {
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
