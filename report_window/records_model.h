#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "report_window/window_records.h"

// The records of the open files as the window's table shows them: one row per record, in
// the order the files were opened. Qt::UserRole gives the value a column sorts by. A record
// whose events are not kept shows "no consta" for its errors.
class RecordsModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { File, Number, Key, Edition, Hits, Errors, Total, Mean, Median, ColumnCount };
    static constexpr int SortRole = Qt::UserRole;

    explicit RecordsModel(QObject* parent = nullptr);
    void Append(const std::vector<WindowRecord>& records);
    const WindowRecord& Record(int row) const { return records_[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::vector<WindowRecord> records_;
};
