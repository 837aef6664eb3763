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
        if (index.column() == kSizeColumn && !files->isDir(source)) {
            return spanish.formattedDataSize(files->size(source), 1, QLocale::DataSizeSIFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

void UseSpanishFileColumns(QFileDialog& dialog) {
    dialog.setProxyModel(new SpanishFileColumns(&dialog));
    for (QTreeView* view : dialog.findChildren<QTreeView*>()) {
        view->header()->setSectionResizeMode(kDateColumn, QHeaderView::ResizeToContents);
    }
}
