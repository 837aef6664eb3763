/*
 * Answers questions about the platform's file names and fills and reads the directory list of a
 * file dialog. DlgDirList changes the process's current directory and writes bracketed entries;
 * DlgDirSelect turns the selected entry back into a path prefix, so the two must agree on the
 * bracket forms.
 */
#include "platform/directory.h"

#include <QDir>
#include <QFileInfo>

#include "platform/qt_bridge.h"
#include "platform/window.h"

bool CaseSensitiveFileNames() {
#if defined(_WIN32) || defined(__APPLE__)
    return false;
#else
    return true;
#endif
}

char PathSeparator() { return QDir::separator().toLatin1(); }

bool HasDrives() {
#if defined(_WIN32)
    return true;
#else
    return false;
#endif
}

// Works on the text alone, so the file need not exist: with /home/u current, "../a.txt" gives
// "/home/a.txt".
std::string FullPathName(const std::string& name) {
    return FromQt(
        QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(ToQt(name)))));
}

std::string LowerCase(const std::string& text) { return FromQt(ToQt(text).toLower()); }

bool DlgDirList(TDialog* dialog, const std::string& pattern, int listId, int staticId,
                unsigned flags) {
    const QString pathPattern = QDir::fromNativeSeparators(ToQt(pattern));
    const qsizetype cut = pathPattern.lastIndexOf(QLatin1Char('/'));
    const QString directoryPart = cut < 0 ? QString() : pathPattern.left(cut + 1);
    const QDir target(QDir::current().absoluteFilePath(directoryPart.isEmpty() ? QStringLiteral(".")
                                                                               : directoryPart));
    const QFileInfo info(target.absolutePath());
    if (!info.exists() || !info.isDir() || !info.isReadable() || !info.isExecutable()) return false;
    QDir listing(QDir::cleanPath(target.absolutePath()));
    const QStringList subdirectories =
        listing.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // The list is cleared only after this succeeds, so a failure leaves both the list and the
    // current directory as they were.
    if (!QDir::setCurrent(listing.absolutePath())) return false;

    TControl& list = dialog->Item(listId);
    list.ListClear();
    if (flags & DDL_DIRECTORY) {
        if (!listing.isRoot()) list.ListAddString("[..]");
        for (const QString& name : subdirectories) list.ListAddString(FromQt("[" + name + "]"));
    }
    if (flags & DDL_DRIVES) {
        const QFileInfoList drives = QDir::drives();
        for (const QFileInfo& drive : drives) {
            const QString root = drive.absoluteFilePath();
            if (HasDrives()) {
                list.ListAddString(FromQt("[-" + root.left(1).toLower() + "-]"));
            } else {
                // No drives on this file system: the root stands in their place.
                list.ListAddString("[-/-]");
            }
        }
    }
    if (staticId != ID_NONE) {
        dialog->Item(staticId).SetText(FromQt(QDir::toNativeSeparators(listing.absolutePath())));
    }
    return true;
}

std::string DlgDirSelect(TDialog* dialog, int listId) {
    TControl& list = dialog->Item(listId);
    const std::string entry = list.ListString(list.ListGetCurSel());
    // An entry without brackets, or with nothing between them, gives an empty result.
    if (entry.size() < 3 || entry.front() != '[' || entry.back() != ']') return {};
    const std::string inner = entry.substr(1, entry.size() - 2);
    // Tested before the drive form, which it also fits and which would make it "/:". Otherwise
    // "[-c-]" gives "c:" and "[..]" the parent with a separator.
    if (inner == "-/-") return "/";
    if (inner.size() == 3 && inner.front() == '-' && inner.back() == '-')
        return inner.substr(1, 1) + ":";
    return inner + PathSeparator();
}
