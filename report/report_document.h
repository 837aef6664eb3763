#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/drawing/picture_dc.h"
#include "report/report_options.h"

// A results file of the report: its keys as the record chooser lists them, and the records
// that get a page.
struct ReportFile {
    std::string name;
    std::vector<std::string> keys;
    std::vector<bool> chosen;
    int first = 0;  // the first chosen record
    int pages = 0;  // how many are chosen
};

// Sets first and pages from chosen.
void CountChosen(ReportFile& file);

// The document's title, author, subject and creator for a report of pages pages of files.
PdfDocumentInfo ReportDocumentInfo(const std::vector<std::string>& files, int pages);

// How the drawing of the pages ended: code, the I/O result code of the file that could not be
// read (failed); stopped, when progress asked for the end before the last page.
struct PagesDrawn {
    int code = 0;
    const std::string* failed = nullptr;
    bool stopped = false;
};

// Draws one page for each chosen record of files (pages in all) on dc, file after file and in
// file order, each record read as the chosen edition's "Cargar" reads it. progress hears each
// page done and gives false to stop; warn, when set, hears of each chosen record that is not
// the program's.
using ForeignWarning =
    std::function<void(const std::string& file, int position, const std::string& reason)>;
PagesDrawn DrawReportPages(PictureDC& dc, const ReportOptions& options,
                           const std::vector<ReportFile>& files, int pages,
                           const std::function<bool(int done, int total)>& progress,
                           const ForeignWarning& warn);
