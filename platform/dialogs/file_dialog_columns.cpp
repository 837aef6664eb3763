#include "platform/dialogs/file_dialog_columns.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace {

// The columns of Qt's file-system model.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

class SpanishFileColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale spanish(QLocale::Spanish, QLocale::Spain);
        if (index.column() == kDateColumn) {
            return spanish.toString(files->lastModified(source),
                                    QStringLiteral("dd/MM/yyyy HH:mm"));
        }
        // Qt names a folder's type "Folder" in every language.
        if (index.column() == kTypeColumn && files->isDir(source)) return QStringLiteral("Carpeta");
        if (index.column() == kSizeColumn && !files->isDir(source)) {
            return spanish.formattedDataSize(files->size(source), 1, QLocale::DataSizeSIFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

void UseSpanishFileColumns(QFileDialog& dialog) {
    // Wide enough for the four columns side by side, dates whole.
    dialog.resize(760, 440);
    dialog.setProxyModel(new SpanishFileColumns(&dialog));
    for (QTreeView* view : dialog.findChildren<QTreeView*>()) {
        view->header()->setSectionResizeMode(kSizeColumn, QHeaderView::ResizeToContents);
        view->header()->setSectionResizeMode(kDateColumn, QHeaderView::ResizeToContents);
    }
}
