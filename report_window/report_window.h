#pragma once

#include <QMainWindow>
#include <map>
#include <string>
#include <vector>

#include "report/report_document.h"
#include "report_window/record_exports.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSortFilterProxyModel;
class QTableView;
class PagePreview;
class RecordsModel;

// The report where examiners work: the records of the results files opened, a table that
// sorts and filters by key, the chosen record's page as it prints, and the page printed,
// saved as a PDF or the records exported, with the warnings of records that are not the
// program's. Nothing is kept between runs.
class ReportWindow final : public QMainWindow {
    Q_OBJECT
  public:
    explicit ReportWindow(QWidget* parent = nullptr);
    // Opens results files; each that cannot be read gets a warning.
    void OpenFiles(const std::vector<std::string>& paths);

  protected:
    void dragEnterEvent(class QDragEnterEvent* event) override;
    void dropEvent(class QDropEvent* event) override;

  private:
    void BuildMenus();
    void ChooseFiles();
    void ShowCurrent();
    void Print();
    void SavePdfFile();
    void ExportExcel();
    void ExportCsv();
    void Warn(const QString& text);
    void UpdateStatus();
    // The chosen rows (the selection, else every row the filter shows) as report files, in
    // file order.
    std::vector<ReportFile> Chosen() const;
    // Runs work with a progress dialog that can cancel it; shows its failure.
    bool RunWithProgress(const QString& label,
                         const std::function<ExportResult(const ExportProgress&)>& work);
    QString SaveName(const QString& title, const QString& filters, const QString& suffix,
                     QString* chosenFilter = nullptr);

    RecordsModel* model_;
    QSortFilterProxyModel* proxy_;
    QTableView* table_;
    QLineEdit* filter_;
    PagePreview* preview_;
    QComboBox* zoom_;
    QListWidget* warnings_;
    QLabel* status_;
    std::vector<QAction*> outputs_;                         // the menu's print and export entries
    std::vector<std::string> files_;                        // in the order opened
    std::map<std::string, std::vector<std::string>> keys_;  // each file's record keys
};
