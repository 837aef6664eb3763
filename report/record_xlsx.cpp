/*
 * Builds a workbook with libxlsxwriter in a temporary file and copies it to its destination at the
 * end. The constructor makes the sheets, formats and header; each record then adds a row and, if
 * it was chosen, a block of numbers with a chart on the second sheet. Errors gather in one flag
 * that stays set, makes further records be refused and turns the final write into an error. Write
 * closes the workbook, so it comes last and no record may follow it.
 */
#include "report/record_xlsx.h"

#include <xlsxwriter.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/files/text_file.h"
#include "platform/system/console.h"
#include "report/record_drawing.h"
#include "report/record_edition.h"
#include "report/record_summary.h"

namespace {

constexpr const char* kRecordsSheet = "Registros";
// The charts' series refer to their cells by this name as well, so the sheet and the series have
// to share it.
constexpr const char* kChartsSheet = "Gráficos";

// A title's place is its column number, and Record writes these columns by literal numbers, 0 to
// 17. A title inserted or moved here needs the same change there.
constexpr const char* kHeader[] = {"Fichero",       "Registro",
                                   "Clave",         "Edición",
                                   "Campos",        "Aviso",
                                   "Tiempo total",  "Tiempo corregido",
                                   "Corrección",    "Tarea preliminar",
                                   "Aciertos",      "Media",
                                   "Mediana",       "Desviación típica",
                                   "Primera mitad", "Segunda mitad",
                                   "Razón 2.ª/1.ª", "Más lentos"};
// 18 with the present titles: t00 stands in column 18 and t99 in column 117, counted from 0, and
// the events take 118 to 121.
constexpr int kFirstTimeColumn = static_cast<int>(std::size(kHeader));
// After the times, what the events file tells.
constexpr const char* kEventColumns[] = {"Errores", "Números erróneos", "Primera pulsación",
                                         "Pausa más larga"};
constexpr int kFirstEventsColumn = kFirstTimeColumn + 100;
// Written in the ratio's cell of a record whose halves depend on an order nobody gave.
constexpr const char* kNoOrder = "no consta el orden";
// The workbook's number of the A4 paper size.
constexpr std::uint8_t kA4 = 9;
// The charts' sheet's print scale, in percent.
constexpr std::uint16_t kChartsScale = 45;
// Rows a chart and its numbers take on the charts' sheet.
constexpr int kChartRows = 22;

}  // namespace

// Owns the open workbook and its temporary file. The sheets and formats belong to the workbook and
// are freed with it, so their pointers must not be used once it is closed.
struct XlsxBook {
    std::string path;  // the workbook as the library writes it, before it is copied out
    lxw_workbook* book = nullptr;
    lxw_worksheet* records = nullptr;
    lxw_worksheet* charts = nullptr;
    lxw_format* bold = nullptr;
    lxw_format* time = nullptr;
    bool failed = false;
    std::vector<lxw_row_t> pageBreaks;  // the rows the charts' sheet's pages start at
    // Closing makes the library write the file, so the removal has to come second or the file
    // would be left behind. book is null here when it was never opened or Write has already closed
    // it.
    ~XlsxBook() {
        if (book) workbook_close(book);
        if (!path.empty()) std::remove(path.c_str());
    }
    // Keeps the first failure: a later success does not clear it.
    void Check(lxw_error error) { failed = failed || error != LXW_NO_ERROR; }
};

RecordXlsx::RecordXlsx(const ReportOptions& options)
    : options_(options), book_(std::make_unique<XlsxBook>()) {
    // From here on a failure only sets the flag and returns, leaving the sheets null. Record and
    // Write test the flag before they touch them.
    const std::string temp = NewTemporaryFile("vadov-informe-");
    if (temp.empty()) {
        book_->failed = true;
        return;
    }
    book_->path = temp;
    lxw_workbook_options bookOptions{};
    // The library then keeps only the current row of a sheet in memory. Rows must be written from
    // top to bottom, and a row cannot be returned to once a later one has begun; Record and
    // AddChart both keep to this.
    bookOptions.constant_memory = LXW_TRUE;
    book_->book = workbook_new_opt(temp.c_str(), &bookOptions);
    if (!book_->book) {
        book_->failed = true;
        return;
    }
    book_->records = workbook_add_worksheet(book_->book, kRecordsSheet);
    // Without chosen records there is no second sheet, and charts stays null, which the code that
    // uses it tests.
    if (!options_.records.empty())
        book_->charts = workbook_add_worksheet(book_->book, kChartsSheet);
    book_->bold = workbook_add_format(book_->book);
    format_set_bold(book_->bold);
    book_->time = workbook_add_format(book_->book);
    format_set_num_format(book_->time, "0.00");
    lxw_doc_properties properties{};
    // The library declares these fields as plain char pointers but copies the strings, hence the
    // casts.
    properties.title = const_cast<char*>("Resultados de VADOV");
    properties.subject = const_cast<char*>("Registros del test de atención VADOV");
    properties.author = const_cast<char*>("vadov-informe");
    workbook_set_properties(book_->book, &properties);

    lxw_worksheet* sheet = book_->records;
    for (int column = 0; column < kFirstTimeColumn; ++column)
        book_->Check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column),
                                            kHeader[column], book_->bold));
    for (int n = 0; n < 100; ++n)
        book_->Check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(kFirstTimeColumn + n),
                                            ("t" + NumberText(n)).c_str(), book_->bold));
    for (int i = 0; i < static_cast<int>(std::size(kEventColumns)); ++i)
        book_->Check(worksheet_write_string(sheet, 0,
                                            static_cast<lxw_col_t>(kFirstEventsColumn + i),
                                            kEventColumns[i], book_->bold));
    worksheet_freeze_panes(sheet, 1, 0);
    // Printed: A4 across, as wide as one page, with the header on every page.
    worksheet_set_paper(sheet, kA4);
    worksheet_set_landscape(sheet);
    // One page across; the 0 leaves the number of pages down free.
    worksheet_fit_to_pages(sheet, 1, 0);
    book_->Check(worksheet_repeat_rows(sheet, 0, 0));
    // A chart with the 103 rows of its numbers, a page each: A4 upright, at the scale at which
    // those rows fill its height.
    if (book_->charts) {
        worksheet_set_paper(book_->charts, kA4);
        worksheet_set_portrait(book_->charts);
        // A fixed scale and fitting to pages exclude each other in the library, so this sheet uses
        // only the scale.
        worksheet_set_print_scale(book_->charts, kChartsScale);
    }
    worksheet_set_column(sheet, 0, 0, 24, nullptr);
    worksheet_set_column(sheet, 2, 2, 20, nullptr);
    worksheet_set_column(sheet, 5, 5, 30, nullptr);
    worksheet_set_column(sheet, 6, static_cast<lxw_col_t>(kFirstTimeColumn - 2), 11, nullptr);
    worksheet_set_column(sheet, static_cast<lxw_col_t>(kFirstTimeColumn - 1),
                         static_cast<lxw_col_t>(kFirstTimeColumn - 1), 16, nullptr);
    // Row 0 is the header.
    row_ = 1;
}

// Defined here, where XlsxBook is complete, because the unique_ptr has to be able to delete it.
RecordXlsx::~RecordXlsx() = default;

bool RecordXlsx::Record(const std::string& file, const RecordReader& reader,
                        const std::string& foreign) {
    if (book_->failed) return false;
    const RecordSummary r = SummaryOf(reader, options_, events_.Of(file, reader.Position()));
    lxw_worksheet* sheet = book_->records;
    const auto row = static_cast<lxw_row_t>(row_);
    XlsxBook& b = *book_;
    // The three helpers write nothing for an empty or absent value, so the cell stays blank
    // instead of showing a 0 or an empty text.
    auto text = [&](int column, const std::string& value) {
        if (!value.empty())
            b.Check(worksheet_write_string(sheet, row, static_cast<lxw_col_t>(column),
                                           value.c_str(), nullptr));
    };
    auto number = [&](int column, const std::optional<double>& value, lxw_format* format) {
        if (value)
            b.Check(
                worksheet_write_number(sheet, row, static_cast<lxw_col_t>(column), *value, format));
    };
    auto time = [&](int column, const std::optional<Hundredths>& value, lxw_format* format) {
        if (value) number(column, HundredthsValue(*value), format);
    };
    const bool full = r.fields == kFullRecordFields;
    text(0, file);
    number(1, r.position + 1, nullptr);
    text(2, r.key);
    text(3, foreign.empty() ? EditionName(r.fields) : "ajeno");
    number(4, r.fields, nullptr);
    text(5, foreign);
    time(6, r.total, b.time);
    // Columns 7 to 9 stay blank for a record with any other number of fields.
    if (full) {
        time(7, r.Corrected(), b.time);
        time(8, r.correction, b.time);
        time(9, r.practice, b.time);
    }
    number(10, r.figures.hits, nullptr);
    time(11, r.figures.mean, b.time);
    time(12, r.figures.median, b.time);
    time(13, r.figures.deviation, b.time);
    time(14, r.figures.firstHalf, b.time);
    time(15, r.figures.secondHalf, b.time);
    // A text in place of the number, so that a missing order can be told from a ratio that is
    // simply absent, which leaves the cell blank.
    if (r.figures.halfHits > 0 && !r.figures.orderKnown)
        text(16, kNoOrder);
    else
        time(16, r.figures.ratio, b.time);
    text(17, NumbersText(r.figures.slowest));
    // A number not reached is an empty cell, which a spreadsheet's mean leaves out.
    for (int n = 0; n < 100 && kFirstTimeField + n < r.fields; ++n)
        time(kFirstTimeColumn + n, ReachedTime(r, n), b.time);
    // Tested before the plain case, which reads the error count as complete.
    if (r.events && r.events->lostFrom) {
        // Events of the test were lost: what they could change is not known.
        text(kFirstEventsColumn, "no consta");
        text(kFirstEventsColumn + 1, "no consta");
        // A first press that is known is still written as a time; only a missing one gets the
        // text.
        if (r.events->firstPress)
            time(kFirstEventsColumn + 2, r.events->firstPress, b.time);
        else
            text(kFirstEventsColumn + 2, "no consta");
        text(kFirstEventsColumn + 3, "no consta");
    } else if (r.events) {
        // Dereferenced without a test: this relies on the count being present whenever no events
        // were lost.
        number(kFirstEventsColumn, *r.events->errors, nullptr);
        text(kFirstEventsColumn + 1, NumbersText(r.events->wrongNumbers));
        time(kFirstEventsColumn + 2, r.events->firstPress, b.time);
        time(kFirstEventsColumn + 3, r.events->longestPause, b.time);
    } else {
        // With no events at all only the first of the four columns says so, and the other three
        // stay blank.
        text(kFirstEventsColumn, "no consta");
    }
    if (b.charts && InRanges(options_.records, r.position)) AddChart(file, r);
    ++row_;
    return !b.failed;
}

// Adds a block below the previous one: the title at top, the headings at top + 1 and the numbers
// from top + 2, with the chart beside them. The rows are written downwards, as the constant memory
// mode requires.
void RecordXlsx::AddChart(const std::string& file, const RecordSummary& r) {
    XlsxBook& b = *book_;
    lxw_worksheet* sheet = b.charts;
    const RecordDrawing drawing = DrawingFor(options_, r.position, r.reached);
    // All gives 0, 1 ... 99, in 100 rows; odd gives 1, 3 ... 99 and even 0, 2 ... 98, in 50 rows
    // each.
    const int step = drawing.numbers == NumberSet::All ? 1 : 2;
    const int first = drawing.numbers == NumberSet::Odd ? 1 : 0;
    const auto top = static_cast<lxw_row_t>(chartRow_);
    // Each chart with its numbers on a page of its own.
    if (top > 0) b.pageBreaks.push_back(top);
    const std::string title =
        file + ", registro " + std::to_string(r.position + 1) + (r.key.empty() ? "" : ": " + r.key);
    b.Check(worksheet_write_string(sheet, top, 0, title.c_str(), b.bold));
    b.Check(worksheet_write_string(sheet, top + 1, 0, "Número", b.bold));
    b.Check(worksheet_write_string(sheet, top + 1, 1, "Tiempo (s)", b.bold));
    lxw_row_t row = top + 2;
    for (int n = first; n < 100; n += step, ++row) {
        b.Check(worksheet_write_string(sheet, row, 0, NumberText(n).c_str(), nullptr));
        // A number not reached keeps its row but has no time, so the chart has a gap there and not
        // a drop to 0.
        if (const std::optional<Hundredths> reached = ReachedTime(r, n))
            b.Check(worksheet_write_number(sheet, row, 1, HundredthsValue(*reached), b.time));
    }
    lxw_chart* chart = workbook_add_chart(b.book, LXW_CHART_LINE);
    // Created without ranges, which the next two calls give by row and column. row is by now one
    // past the last number, hence row - 1.
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    chart_series_set_categories(series, kChartsSheet, top + 2, 0, row - 1, 0);
    chart_series_set_values(series, kChartsSheet, top + 2, 1, row - 1, 1);
    chart_title_set_name(chart, title.c_str());
    chart_axis_set_name(chart->x_axis, ("Número: " + DrawingText(drawing)).c_str());
    chart_axis_set_name(chart->y_axis, "Tiempo (s)");
    chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    lxw_chart_options place{};
    place.x_scale = 1.6;
    place.y_scale = 1.4;
    b.Check(worksheet_insert_chart_opt(sheet, top + 1, 3, chart, &place));
    // Leaves a blank row between blocks. For a first block with all the numbers, row ends at 102
    // and the next block starts at 103; with only odd or even ones, 52 and 53.
    chartRow_ = static_cast<int>(std::max<lxw_row_t>(row, top + kChartRows)) + 1;
    ++charts_;
}

SaveOutcome RecordXlsx::Write(const std::string& path) {
    XlsxBook& b = *book_;
    if (!b.failed && b.charts && !b.pageBreaks.empty()) {
        // The workbook holds at most 1023 page breaks, and the list ends in 0.
        if (b.pageBreaks.size() > 1023) b.pageBreaks.resize(1023);
        b.pageBreaks.push_back(0);
        b.Check(worksheet_set_h_pagebreaks(b.charts, b.pageBreaks.data()));
    }
    if (!b.failed) {
        // Closing writes the file and frees the workbook even when it fails, so the pointer is
        // cleared either way and the destructor does not close it again.
        b.Check(workbook_close(b.book));
        b.book = nullptr;
    }
    if (b.failed) return SaveOutcome{IoCode::WriteError, true};
    // Binary, because an XLSX is a ZIP archive and any translation of line ends would damage it.
    std::ifstream written(b.path, std::ios::binary);
    if (!written) return SaveOutcome{IoCode::WriteError, true};
    // The destination is created only once the workbook is complete and can be read, so a failure
    // before this point leaves a file already at path as it was.
    TextFile out;
    const int created = out.Create(path);
    if (created != IoCode::Ok) return SaveOutcome{created, false};
    // Copied a piece at a time, so that the memory taken does not grow with the workbook.
    std::vector<char> piece(1 << 16);
    int wrote = IoCode::Ok;
    // The last read usually comes up short and sets the end state, but gcount still gives its
    // bytes: 150,000 bytes go as 65,536, 65,536 and 18,928. A file that ends exactly on a piece
    // takes one more read, of 0 bytes.
    while (wrote == IoCode::Ok && written) {
        written.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<std::size_t>(written.gcount());
        if (got > 0) wrote = out.Write(std::string_view(piece.data(), got));
    }
    // A loop that ended without reaching the end of the file means a failed read, so the copy is
    // incomplete.
    if (wrote == IoCode::Ok && !written.eof()) wrote = IoCode::WriteError;
    // Closed even after a failed write, whose code then takes precedence over that of the close.
    const int closed = out.Close();
    return SaveOutcome{wrote != IoCode::Ok ? wrote : closed, true};
}
