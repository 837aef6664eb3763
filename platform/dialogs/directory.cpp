#include "platform/dialogs/directory.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <algorithm>
#include <vector>

#include "platform/base/qt_bridge.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/dialogs/file_names.h"
#include "platform/dialogs/file_system.h"
#include "platform/dialogs/window.h"

namespace {

// The path fragment an entry of a directory list stands for, kept in the entry as the file
// system's own bytes, so that a name the file system's encoding cannot show is still entered.
constexpr int kFragmentRole = Qt::UserRole;
// Where an entry stands in the list: the root and the drives first, then the parent, then the
// directories in the order of the classic list box.
constexpr int kRankRole = Qt::UserRole + 1;
enum Rank { kRankDrive = 0, kRankParent = 1, kRankDirectory = 2 };

// The text a name sorts by: case and accents set aside, so that "ñandú" stands beside "nandu".
QString SortKey(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) key.append(c);
    }
    return key.toCaseFolded();
}

// An entry of a directory list, ordered as the classic sorted list box orders its entries:
// without regard to case, an accented letter beside its plain one.
class DirectoryEntry : public QListWidgetItem {
  public:
    DirectoryEntry(const QString& text, const QByteArray& fragment, Rank rank)
        : QListWidgetItem(text), key_(SortKey(text)), folded_(text.toCaseFolded()) {
        setData(kFragmentRole, fragment);
        setData(kRankRole, static_cast<int>(rank));
    }
    bool operator<(const QListWidgetItem& other) const override {
        const auto* entry = dynamic_cast<const DirectoryEntry*>(&other);
        if (!entry) return QListWidgetItem::operator<(other);
        const int rank = data(kRankRole).toInt();
        const int otherRank = entry->data(kRankRole).toInt();
        if (rank != otherRank) return rank < otherRank;
        if (key_ != entry->key_) return key_ < entry->key_;
        if (folded_ != entry->folded_) return folded_ < entry->folded_;
        return data(kFragmentRole).toByteArray() < entry->data(kFragmentRole).toByteArray();
    }

  private:
    QString key_;
    QString folded_;
};

QListWidget* ListWidget(TControl& control) {
    ControlWidget* widget = control.Widget();
    return widget ? qobject_cast<QListWidget*>(widget->widget) : nullptr;
}

void AddEntry(QListWidget* list, const QString& text, const std::string& fragment, Rank rank) {
    list->addItem(new DirectoryEntry(
        text, QByteArray(fragment.data(), static_cast<qsizetype>(fragment.size())), rank));
}

}  // namespace

bool DlgDirList(TDialog* dialog, const std::string& pattern, int listId, int staticId,
                unsigned flags) {
    // The pattern's directory part, as the file system's bytes.
    const std::string directory = PatternDirectory(pattern);
    std::vector<std::string> names;
    if (!ReadSubdirectories(directory, names)) return false;
    if (!EnterDirectory(directory)) return false;
    // What is shown is where the program now is: through a link, the directory it leads to.
    const std::string current = CurrentDirectory();

    TControl& control = dialog->Item(listId);
    control.ListClear();
    if (QListWidget* list = ListWidget(control)) {
        const QSignalBlocker quiet(list);
        if (flags & DDL_DIRECTORY) {
            if (!IsRootDirectory(current))
                AddEntry(list, QStringLiteral("[..]"), "../", kRankParent);
            for (const std::string& name : names) {
                AddEntry(list, QLatin1Char('[') + ShownFileName(name) + QLatin1Char(']'),
                         name + PathSeparator(), kRankDirectory);
            }
        }
        if (flags & DDL_DRIVES) {
            if (HasDrives()) {
                for (const QFileInfo& drive : QDir::drives()) {
                    const QString letter = drive.absoluteFilePath().left(1).toLower();
                    AddEntry(list, "[-" + letter + "-]", FromQt(letter) + ":", kRankDrive);
                }
            } else {
                // No drives on this file system: the root stands in their place.
                AddEntry(list, QStringLiteral("[-/-]"), "/", kRankDrive);
            }
        }
    }
    if (staticId != ID_NONE) {
        dialog->Item(staticId).SetPathText(FromQt(ShownFileName(current)));
    }
    return true;
}

std::string DlgDirSelect(TDialog* dialog, int listId) {
    TControl& control = dialog->Item(listId);
    QListWidget* list = ListWidget(control);
    const int row = control.ListGetCurSel();
    if (!list || row < 0) return {};
    const QByteArray fragment = list->item(row)->data(kFragmentRole).toByteArray();
    if (!fragment.isEmpty()) return fragment.toStdString();
    // An entry that some other listing put there: read from its text.
    const std::string entry = control.ListString(row);
    if (entry.size() < 3 || entry.front() != '[' || entry.back() != ']') return {};
    const std::string inner = entry.substr(1, entry.size() - 2);
    if (inner == "-/-") return "/";
    if (HasDrives() && inner.size() == 3 && inner.front() == '-' && inner.back() == '-')
        return inner.substr(1, 1) + ":";
    return inner + PathSeparator();
}
