/*
 * The main window of the reports: it opens results files, lists their records, previews the
 * current one and prints or exports the chosen ones. OpenFiles fills files_, keys_ and the model;
 * the table shows the model through a proxy that sorts and filters, so its rows must be mapped
 * back before a record is looked up. ShowCurrent turns the current row into a one-record
 * ReportFile for the preview, and Chosen turns the selection into the ReportFiles that the outputs
 * take. Those outputs run inside RunWithProgress, which keeps the window alive and lets the user
 * cancel.
 */
#include "report_window/report_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMarginsF>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "platform/dialogs/dialog_registry_kept.h"
#include "platform/dialogs/file_dialog_columns.h"
#include "report_window/page_painting.h"
#include "report_window/page_preview.h"
#include "report_window/records_model.h"

namespace {
QString Text(const std::string& text) { return QString::fromStdString(text); }
std::string Std(const QString& text) { return text.toStdString(); }
}  // namespace

// The model and the proxy belong to the window from the start. The widgets are created without a
// parent and get one when a layout, the scroll area, the splitter or the status bar takes them in.
ReportWindow::ReportWindow(QWidget* parent)
    : QMainWindow(parent),
      model_(new RecordsModel(this)),
      proxy_(new QSortFilterProxyModel(this)),
      table_(new QTableView),
      filter_(new QLineEdit),
      preview_(new PagePreview),
      zoom_(new QComboBox),
      warnings_(new QListWidget),
      status_(new QLabel) {
    setWindowTitle(QStringLiteral("Informes de Vadov"));
    setAccessibleName(QStringLiteral("Informes de Vadov"));
    setAcceptDrops(true);

    proxy_->setSourceModel(model_);
    // Sorting uses the model's raw values, while the filter keeps the proxy's default role and so
    // matches the key as shown.
    proxy_->setSortRole(RecordsModel::SortRole);
    proxy_->setFilterKeyColumn(RecordsModel::Key);
    table_->setModel(proxy_);
    table_->setSortingEnabled(true);
    // Enabling sorting sorts the table at once by the header's current column; column -1 puts the
    // rows back in the model's order, that in which the files were opened, until the user clicks a
    // header.
    table_->sortByColumn(-1, Qt::AscendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setAccessibleName(QStringLiteral("Registros"));
    // Tab then leaves the table for the next control instead of moving from cell to cell, so the
    // keyboard can reach the rest of the window.
    table_->setTabKeyNavigation(false);

    filter_->setAccessibleName(QStringLiteral("Filtrar por clave"));
    filter_->setPlaceholderText(QStringLiteral("comienzo de la clave"));
    filter_->setClearButtonEnabled(true);
    auto* filterLabel = new QLabel(QStringLiteral("&Filtrar por clave:"));
    filterLabel->setBuddy(filter_);
    // The key as --clave chooses it: the records whose key begins with the text, here
    // whatever its capitals.
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The text is escaped, so a dot or a bracket in a key stands for itself. Typing "ab" keeps
        // "AB12" and drops "CAB1"; an empty text leaves just "^", which matches every key.
        proxy_->setFilterRegularExpression(
            QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(text),
                               QRegularExpression::CaseInsensitiveOption));
        // The filter may have hidden the current row; if none is current, the first one left is
        // taken so that the preview has a record to show.
        if (!table_->currentIndex().isValid() && proxy_->rowCount() > 0)
            table_->setCurrentIndex(proxy_->index(0, 0));
        UpdateStatus();
        ShowCurrent();
    });

    zoom_->setAccessibleName(QStringLiteral("Zoom de la vista previa"));
    // Each entry carries its percentage as data, with 0 meaning fit, which is the value SetZoom
    // expects; the visible text is not parsed.
    zoom_->addItem(QStringLiteral("Ajustar a la ventana"), 0);
    for (int percent : {50, 75, 100, 125, 150, 200})
        zoom_->addItem(QStringLiteral("%1 %").arg(percent), percent);
    auto* zoomLabel = new QLabel(QStringLiteral("&Zoom:"));
    zoomLabel->setBuddy(zoom_);
    connect(zoom_, &QComboBox::currentIndexChanged, this,
            [this] { preview_->SetZoom(zoom_->currentData().toInt()); });

    auto* scroll = new QScrollArea;
    scroll->setWidget(preview_);
    // The preview grows with the visible area, which is what fitting the page needs. At a fixed
    // zoom its minimum size may exceed that area, and then the scroll bars appear.
    scroll->setWidgetResizable(true);
    scroll->setAccessibleName(QStringLiteral("Página tal como se imprime"));

    warnings_->setAccessibleName(QStringLiteral("Avisos"));
    // Alt+A opens the menu "Archivo".
    auto* warningsLabel = new QLabel(QStringLiteral("A&visos:"));
    warningsLabel->setBuddy(warnings_);
    warnings_->setMaximumHeight(110);

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    // The stretch factors give spare room to the filter's text and to the table, leaving the
    // labels and the warnings at their own size.
    filterRow->addWidget(filter_, 1);
    leftLayout->addLayout(filterRow);
    leftLayout->addWidget(table_, 1);
    leftLayout->addWidget(warningsLabel);
    leftLayout->addWidget(warnings_);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(zoomLabel);
    zoomRow->addWidget(zoom_);
    zoomRow->addStretch(1);
    rightLayout->addLayout(zoomRow);
    rightLayout->addWidget(scroll, 1);

    auto* splitter = new QSplitter;
    splitter->addWidget(left);
    splitter->addWidget(right);
    // Extra width is shared three to two between the list and the preview.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    setCentralWidget(splitter);
    statusBar()->addWidget(status_, 1);

    // This must come after setModel, which gives the table the selection model connected here.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowCurrent(); });
    // BuildMenus fills outputs_, so it runs before UpdateStatus, which disables those actions
    // while there are no records.
    BuildMenus();
    UpdateStatus();
    // At most nine tenths of the free screen is used: on one of 1366 x 768 the window is 1100 wide
    // and 691 high.
    const QRect screen = this->screen()->availableGeometry();
    resize(std::min(1100, screen.width() * 9 / 10), std::min(720, screen.height() * 9 / 10));
}

void ReportWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Archivo"));
    // Adds an action to the menu, with its shortcut, and connects it to a method of the window. It
    // captures local variables by reference, so it must not be kept beyond this function.
    auto add = [&](const QString& text, QKeySequence keys, void (ReportWindow::*slot)()) {
        QAction* action = file->addAction(text);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("&Abrir…"), QKeySequence::Open, &ReportWindow::ChooseFiles);
    file->addSeparator();
    // The actions gathered in outputs_ are those that need a record; opening files and leaving
    // stay enabled at all times.
    outputs_ = {add(QStringLiteral("&Imprimir…"), QKeySequence::Print, &ReportWindow::Print),
                add(QStringLiteral("&Guardar PDF…"), QKeySequence(Qt::CTRL | Qt::Key_S),
                    &ReportWindow::SavePdfFile),
                add(QStringLiteral("Exportar a &Excel…"), QKeySequence(Qt::CTRL | Qt::Key_E),
                    &ReportWindow::ExportExcel)};
    outputs_.push_back(add(QStringLiteral("Exportar &CSV…"),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
                           &ReportWindow::ExportCsv));
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("&Salir"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

// Adds files to those already open. Each file is taken or refused on its own: one that cannot be
// read leaves a warning and the rest are still opened.
void ReportWindow::OpenFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        // The absolute path identifies a file here, so a relative and an absolute name for it open
        // it once. A file that failed is not in keys_ and can therefore be tried again.
        const std::string absolute = Std(QFileInfo(Text(path)).absoluteFilePath());
        if (keys_.count(absolute)) continue;
        std::vector<WindowRecord> records;
        std::vector<std::string> keys;
        const std::string error = ReadWindowRecords(absolute, records, keys);
        if (!error.empty()) {
            Warn(Text(path) + QStringLiteral(": ") + Text(error));
            continue;
        }
        for (const WindowRecord& record : records) {
            // A foreign record is only warned about; it still goes into the table with the others.
            if (!record.foreign.empty())
                Warn(QStringLiteral("%1: registro %2: no es un registro de VADOV: %3")
                         .arg(QFileInfo(Text(path)).fileName())
                         .arg(record.position + 1)
                         .arg(Text(record.foreign)));
        }
        // files_ and keys_ get the name together and before the rows appear, because ShowCurrent
        // and Chosen look up there the file of any row in the table.
        files_.push_back(absolute);
        keys_[absolute] = std::move(keys);
        model_->Append(records);
    }
    // The first row becomes current only when there is none, so opening more files does not move
    // the user away from a record.
    if (!table_->currentIndex().isValid() && proxy_->rowCount() > 0)
        table_->setCurrentIndex(proxy_->index(0, 0));
    UpdateStatus();
    ShowCurrent();
}

void ReportWindow::ChooseFiles() {
    const DialogRegistryKept kept;
    QFileDialog dialog(this, QStringLiteral("Abrir ficheros de resultados"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({QStringLiteral("Resultados de VADOV (*.tbl *.TBL)"),
                           QStringLiteral("Todos los ficheros (*)")});
    UseSpanishFileColumns(dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<std::string> paths;
    for (const QString& name : dialog.selectedFiles()) paths.push_back(Std(name));
    OpenFiles(paths);
}

void ReportWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Without accepting here, Qt would not deliver the drop. The check is only for URLs; dropEvent
    // picks out those that are local files.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ReportWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(Std(url.toLocalFile()));
    OpenFiles(paths);
    event->acceptProposedAction();
}

// Shows the current row's record in the preview, or an empty page description when no row is
// current.
void ReportWindow::ShowCurrent() {
    const QModelIndex current = table_->currentIndex();
    ReportFile page;
    if (current.isValid()) {
        // The table's index belongs to the proxy, whose row numbers change with sorting and
        // filtering; mapToSource gives the row in the model.
        const WindowRecord& record = model_->Record(proxy_->mapToSource(current).row());
        page.name = record.file;
        page.keys = keys_[record.file];
        // chosen runs parallel to the file's keys, one flag per record. For the record at position
        // 2 of a file of five, only the third flag is set. CountChosen follows because it needs
        // the finished flags.
        page.chosen.assign(page.keys.size(), false);
        page.chosen[static_cast<std::size_t>(record.position)] = true;
        CountChosen(page);
    }
    preview_->Show(page);
}

// Gives the selected records or, when none is selected, every record that passes the filter. The
// result has one entry per open file, in opening order, including files with nothing chosen. The
// choice is kept as flags by position, so the table's sorting is not carried into it.
std::vector<ReportFile> ReportWindow::Chosen() const {
    QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        for (int row = 0; row < proxy_->rowCount(); ++row) rows.append(proxy_->index(row, 0));
    }
    std::vector<ReportFile> files;
    for (const std::string& name : files_) {
        ReportFile file;
        file.name = name;
        // at() relies on OpenFiles having stored the keys of every name in files_.
        file.keys = keys_.at(name);
        file.chosen.assign(file.keys.size(), false);
        files.push_back(std::move(file));
    }
    for (const QModelIndex& index : rows) {
        const WindowRecord& record = model_->Record(proxy_->mapToSource(index).row());
        // files was built in the order of files_, so an index found in one serves for the other.
        // record.file must be exactly a name in files_.
        const auto at = std::find(files_.begin(), files_.end(), record.file) - files_.begin();
        files[static_cast<std::size_t>(at)].chosen[static_cast<std::size_t>(record.position)] =
            true;
    }
    // The counts are taken once all the flags are set, since callers decide by them whether there
    // is anything to write.
    for (ReportFile& file : files) CountChosen(file);
    return files;
}

// Runs work to its end under a progress dialog and reports how it went. Returns true only if it
// was neither cancelled nor failed, so callers can announce success on true alone.
bool ReportWindow::RunWithProgress(const QString& label,
                                   const std::function<ExportResult(const ExportProgress&)>& work) {
    // A range from 0 to 0 shows a busy bar until the first call gives the total.
    QProgressDialog progress(label, QStringLiteral("Cancelar"), 0, 0, this);
    // The title drops the label's last character, the ellipsis: "Imprimiendo…" becomes
    // "Imprimiendo".
    progress.setWindowTitle(label.chopped(1));
    // Events are processed during the work, so the dialog must block input to this window;
    // otherwise the user could open files or start another output halfway through.
    progress.setWindowModality(Qt::WindowModal);
    // Work that Qt expects to end within about 300 milliseconds shows no dialog.
    progress.setMinimumDuration(300);
    progress.setAccessibleName(label);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The work runs here, between the window's events: the window keeps painting and the
    // button cancels it.
    const ExportResult result = work([&](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        progress.setLabelText(label + QStringLiteral("\n%1 de %2").arg(done).arg(total));
        // Pending events are handled before the button's state is read, so that a click made since
        // the last step counts now. The false returned then is what stops the work.
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    // Qt keeps override cursors on a stack, so the one set above is removed before any of the
    // returns, and before the message box can open.
    QApplication::restoreOverrideCursor();
    progress.reset();
    if (result.cancelled) {
        statusBar()->showMessage(QStringLiteral("Cancelado: no se ha escrito nada."), 8000);
        return false;
    }
    if (!result.error.empty()) {
        QMessageBox::warning(this, QStringLiteral("Informes de Vadov"), Text(result.error));
        return false;
    }
    return true;
}

// Asks for a name to save under; an empty string means the user gave none. filters holds one or
// more entries separated by ";;". chosenFilter may be null and is written only when the dialog is
// accepted.
QString ReportWindow::SaveName(const QString& title, const QString& filters, const QString& suffix,
                               QString* chosenFilter) {
    const DialogRegistryKept kept;
    QFileDialog dialog(this, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters.split(QStringLiteral(";;")));
    // A name typed without an extension gets this one: "informe" becomes "informe.pdf" when the
    // suffix is "pdf".
    dialog.setDefaultSuffix(suffix);
    UseSpanishFileColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    if (chosenFilter) *chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().front();
}

// Prints the chosen records, one to a page. The paper is known only after the print dialog, so the
// scale and the position are worked out between the dialog and the drawing.
void ReportWindow::Print() {
    const std::vector<ReportFile> files = Chosen();
    const int pages = ChosenPages(files);
    if (pages == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    // These are the settings the dialog starts from; the user may change the paper there, so the
    // size is read back from the printer further down.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("Informe de resultados de VADOV"));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialog.exec() != QDialog::Accepted) return;
    // Windows' print engine places the painter's origin at the page's margins less the
    // printer's unprintable edge, and the print dialog gives the page the printer's margins
    // again: with none, the origin is the paper's corner there too, as with CUPS and PDF.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(), QPageLayout::Point);
    // Declared after the printer so that it is destroyed first: a painter must not outlive the
    // device it paints on.
    QPainter painter;
    if (!painter.begin(&printer)) {
        QMessageBox::warning(this, QStringLiteral("Informes de Vadov"),
                             QStringLiteral("No se puede imprimir en esa impresora."));
        return;
    }
    // The A4 page at the printer's own resolution, centred; on paper that cannot hold it
    // (Letter is shorter) as large as it fits.
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    // Page units are 1/96 of an inch, so at 600 dots per inch the exact scale is 6.25.
    const double exact = printer.resolution() / 96.0;
    const double fits = std::min(paper.width() / kPageWidth, paper.height() / kPageHeight);
    // The tolerance absorbs rounding in the paper's size: A4 at 600 dots per inch is about 4960 x
    // 7016, which fits 6.247, yet the exact 6.25 is kept. Letter, 5100 x 6600, fits only 5.877,
    // and that is used.
    const double scale = exact <= fits * 1.001 ? exact : fits;
    // Points are scaled first and then moved, so the offsets are in printer dots: on Letter at 600
    // dots per inch about 217 from the left and 0 from the top. The limit at 0 keeps a page that
    // is a few dots too large from starting off the paper.
    const QTransform page =
        QTransform()
            .translate(std::max(0.0, (paper.width() - kPageWidth * scale) / 2),
                       std::max(0.0, (paper.height() - kPageHeight * scale) / 2))
            .scale(scale, scale);
    painter.setTransform(page);
    bool cancelled = false;
    RunWithProgress(QStringLiteral("Imprimiendo…"), [&](const ExportProgress& progress) {
        const PagesDrawn drawn = PaintPages(
            painter, files,
            [&] {
                // The transform is set again after each new page, so that every page starts from
                // the same place and scale.
                printer.newPage();
                painter.setTransform(page);
            },
            progress);
        // Kept outside the lambda because the code after RunWithProgress needs to tell a cancelled
        // print from the rest.
        cancelled = drawn.stopped;
        if (drawn.stopped) printer.abort();
        if (drawn.failed)
            return ExportResult{
                false, Std(QStringLiteral("%1: no se puede leer").arg(Text(*drawn.failed)))};
        return ExportResult{drawn.stopped, {}};
    });
    if (!cancelled) painter.end();
    if (!cancelled)
        statusBar()->showMessage(
            QStringLiteral("Enviado a la impresora: %1 %2.")
                .arg(pages)
                .arg(pages == 1 ? QStringLiteral("página") : QStringLiteral("páginas")),
            8000);
}

// The records are chosen before the name is asked for, so with nothing to write no dialog opens.
void ReportWindow::SavePdfFile() {
    const std::vector<ReportFile> files = Chosen();
    if (ChosenPages(files) == 0) return;
    const QString path = SaveName(QStringLiteral("Guardar PDF"),
                                  QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty()) return;
    // The path goes to SavePdf as UTF-8; only the message shows it with the system's own
    // separators.
    if (RunWithProgress(QStringLiteral("Guardando el PDF…"),
                        [&](const ExportProgress& p) { return SavePdf(Std(path), files, p); }))
        statusBar()->showMessage(QStringLiteral("Guardado: ") + QDir::toNativeSeparators(path),
                                 8000);
}

void ReportWindow::ExportExcel() {
    const std::vector<ReportFile> files = Chosen();
    if (ChosenPages(files) == 0) return;
    const QString path =
        SaveName(QStringLiteral("Exportar a Excel"), QStringLiteral("Libro de Excel (*.xlsx)"),
                 QStringLiteral("xlsx"));
    // An empty path means the dialog was cancelled, which ends the export without a message.
    if (path.isEmpty()) return;
    if (RunWithProgress(QStringLiteral("Exportando a Excel…"),
                        [&](const ExportProgress& p) { return SaveXlsx(Std(path), files, p); }))
        statusBar()->showMessage(QStringLiteral("Exportado: ") + QDir::toNativeSeparators(path),
                                 8000);
}

void ReportWindow::ExportCsv() {
    const std::vector<ReportFile> files = Chosen();
    if (ChosenPages(files) == 0) return;
    // The two filters share an extension, so their texts are the only thing that tells the styles
    // apart.
    const QString spanish = QStringLiteral("CSV para hojas de cálculo en español (*.csv)");
    const QString standard = QStringLiteral("CSV estándar, con comas y punto decimal (*.csv)");
    QString filter;
    const QString path =
        SaveName(QStringLiteral("Exportar CSV"), spanish + QStringLiteral(";;") + standard,
                 QStringLiteral("csv"), &filter);
    if (path.isEmpty()) return;
    // The filter handed back is compared with the same string that was offered. Anything but the
    // standard one gives the Spanish style, which is also first in the list.
    const CsvStyle style = filter == standard ? CsvStyle::Standard : CsvStyle::Spanish;
    if (RunWithProgress(QStringLiteral("Exportando CSV…"), [&](const ExportProgress& p) {
            return SaveCsv(Std(path), files, style, p);
        }))
        statusBar()->showMessage(QStringLiteral("Exportado: ") + QDir::toNativeSeparators(path),
                                 8000);
}

void ReportWindow::Warn(const QString& text) { warnings_->addItem(text); }

// Must be called whenever the filter or the files change the rows. With ten records from two files
// and a filter that keeps three, it reads "3 de 10 registros, de 2 ficheros".
void ReportWindow::UpdateStatus() {
    status_->setText(QStringLiteral("%1 de %2 registros, de %3 ficheros")
                         .arg(proxy_->rowCount())
                         .arg(model_->rowCount())
                         .arg(files_.size()));
    // Printing and exporting need a record to work on.
    for (QAction* action : outputs_) action->setEnabled(proxy_->rowCount() > 0);
}
