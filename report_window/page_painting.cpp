/*
 * Draws the report's pages on a painter supplied by the caller, wrapping it in a PictureDC and
 * leaving the drawing of the records to DrawReportPages.
 */
#include "report_window/page_painting.h"

#include "platform/drawing/picture_dc.h"
#include "report/record_edition.h"
#include "report/report_options.h"

PagesDrawn PaintPages(QPainter& painter, const std::vector<ReportFile>& files,
                      const std::function<void()>& newPage,
                      const std::function<bool(int, int)>& progress) {
    const ReportOptions options;
    std::unique_ptr<PictureDC> dc = PictureDC::A4OnPainter(
        painter, EditionFor(options.edition, kFullRecordFields).mainTemplate, newPage);
    // The total covers all the files, since drawing goes through them in one run.
    int pages = 0;
    for (const ReportFile& file : files) pages += file.pages;
    const PagesDrawn drawn = DrawReportPages(*dc, options, files, pages, progress, {});
    dc->Close();
    return drawn;
}
