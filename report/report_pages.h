#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/picture_dc.h"
#include "report/chart_picture.h"
#include "report/report_options.h"
#include "storage/results_format.h"

// What every page of a report names.
struct ReportHeading {
    std::string fileName;  // the results file, as the report names it
    int recordCount = 0;   // records in the file
    NumberSet numbers = NumberSet::All;
    bool descending = false;
    EditionChoice edition = EditionChoice::ByFields;
};

// The report: one A4 page for each chosen record, in file order, with the file's name, the
// record's position and key, its edition, the number set and direction, and the record's
// results panel as the main window paints it, summary lines and chart. Each page after the
// first is started on dc, a PDF of A4 pages.
class TReportPages final : public TRecordSink {
  public:
    // chosen: by position, whether the record gets a page; progress hears each page done.
    TReportPages(TPictureDC& dc, const ReportHeading& heading, const std::vector<std::string>& keys,
                 const std::vector<bool>& chosen,
                 std::function<void(int done, int total)> progress);
    bool RecordEnd(const TRecordReader& reader) override;

  private:
    void DrawPage(int position, int fieldCount, const TTestRun& run);

    TPictureDC& dc_;
    const ReportHeading& heading_;
    const std::vector<std::string>& keys_;
    const std::vector<bool>& chosen_;
    std::function<void(int, int)> progress_;
    TPanelObjects objects_;  // the panel's drawing objects, for every page
    int total_ = 0;
    int pages_ = 0;
    int lastChosen_ = -1;
};
