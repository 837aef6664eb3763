/*
 * Presents the records of the open files to Qt's views as a flat table. Append adds rows at the
 * end, and data answers for each cell according to the role: the text to show, a raw value to sort
 * by, the alignment or a tooltip. Unknown errors and times sort as -1, below every real value.
 */
#include "report_window/records_model.h"

#include <QFileInfo>
#include <QString>

namespace {
QString Text(const std::string& text) { return QString::fromStdString(text); }

// A time with a decimal comma and its unit, as the files and the report write it.
QString Seconds(const std::optional<Hundredths>& value) {
    return value ? Text(HundredthsText(*value)) : QString();
}
// Records without the time sort before every time (and without errors before none).
QVariant SortValue(const std::optional<Hundredths>& value) {
    // Numbers are compared as numbers: as text, a time beginning with 12 would come before one
    // beginning with 9.
    return value ? QVariant::fromValue<qlonglong>(*value) : QVariant::fromValue<qlonglong>(-1);
}
}  // namespace

RecordsModel::RecordsModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsModel::Append(const std::vector<WindowRecord>& records) {
    // Qt needs a last row no smaller than the first, which an empty insertion could not give.
    if (records.empty()) return;
    const int first = static_cast<int>(records_.size());
    // Both ends are included: two records added to three take rows 3 to 4. The views rely on this
    // call coming before the vector changes and endInsertRows after it.
    beginInsertRows({}, first, first + static_cast<int>(records.size()) - 1);
    records_.insert(records_.end(), records.begin(), records.end());
    endInsertRows();
}

int RecordsModel::rowCount(const QModelIndex& parent) const {
    // Only the root has rows; a valid parent is a cell, and cells have no children in a table.
    return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int RecordsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RecordsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const WindowRecord& r = Record(index.row());
    if (role == Qt::TextAlignmentRole) {
        // The comparison relies on the enum's order: Hits and every column after it hold numbers.
        const bool number = index.column() == Number || index.column() >= Hits;
        return QVariant::fromValue(int(Qt::AlignVCenter) |
                                   int(number ? Qt::AlignRight : Qt::AlignLeft));
    }
    // The file's column shows only its name, so its tooltip gives the whole path, even for a
    // foreign record; the other columns give the reason the record is foreign.
    if (role == Qt::ToolTipRole && index.column() == File) return Text(r.file);
    if (role == Qt::ToolTipRole && !r.foreign.empty())
        return QStringLiteral("No es un registro de VADOV: ") + Text(r.foreign);
    if (role != Qt::DisplayRole && role != SortRole) return {};
    const bool sort = role == SortRole;
    switch (index.column()) {
        case File:
            return QFileInfo(Text(r.file)).fileName();
        case Number:
            // Positions count from 0 and the numbers shown from 1. Showing and sorting use the
            // same number here.
            return r.position + 1;
        case Key:
            return Text(r.key);
        case Edition:
            return r.foreign.empty() ? Text(r.edition)
                                     : Text(r.edition) + QStringLiteral(" (ajeno)");
        case Hits:
            return r.hits;
        case Errors:
            if (sort) return r.errors ? *r.errors : -1;
            return r.errors ? QVariant(*r.errors) : QVariant(QStringLiteral("no consta"));
        case Total:
            return sort ? SortValue(r.total) : Seconds(r.total);
        case Mean:
            return sort ? SortValue(r.mean) : Seconds(r.mean);
        case Median:
            return sort ? SortValue(r.median) : Seconds(r.median);
        default:
            return {};
    }
}

QVariant RecordsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case File:
            return QStringLiteral("Fichero");
        case Number:
            return QStringLiteral("Registro");
        case Key:
            return QStringLiteral("Clave");
        case Edition:
            return QStringLiteral("Edición");
        case Hits:
            return QStringLiteral("Aciertos");
        case Errors:
            return QStringLiteral("Errores");
        case Total:
            return QStringLiteral("Tiempo total (s)");
        case Mean:
            return QStringLiteral("Media (s)");
        case Median:
            return QStringLiteral("Mediana (s)");
        default:
            return {};
    }
}
