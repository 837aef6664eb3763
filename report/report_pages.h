#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/drawing/picture_dc.h"
#include "report/chart_picture.h"
#include "report/record_events.h"
#include "report/report_options.h"
#include "storage/results_format.h"

// What every page of a file's records names.
struct ReportHeading {
    std::string fileName;  // the results file, as the report names it
    int recordCount = 0;   // records in the file
};

// The report: one A4 page for each chosen record, file after file and in file order, with a
// block that names the file, the record's position and key, its edition and the date of
// printing; a warning when the record is not the program's; what the times tell (the numbers
// reached, the set and direction where they tell them, the figures of the time per number), what
// its events tell (errors, first press, longest pause, and a timeline of the test) and
// with what set and direction the chart is drawn; the record's results panel as the main
// window paints it, summary lines and chart; lines for the examiner, observations and
// signature; and "Página i de n". Each page after the first is started on dc, a PDF of A4
// pages.
class ReportPages final : public RecordSink {
  public:
    // total: the pages of the whole report; progress hears each page done.
    ReportPages(PictureDC& dc, const ReportOptions& options, int total,
                std::function<void(int done, int total)> progress);
    // The file whose records are read next. chosen: by position, whether the record gets a
    // page.
    void StartFile(const ReportHeading& heading, const std::vector<bool>& chosen);
    bool RecordEnd(const RecordReader& reader) override;

  private:
    void DrawPage(const RecordReader& reader);
    // Writes text from x at y, broken at spaces into lines of at most width pixels; gives the
    // y below it.
    int Paragraph(int x, int y, int width, const std::string& text);
    // text in lines of at most width pixels: broken at the last space or after the last folder's
    // separator that fits,
    // else where a line is full (between characters).
    std::vector<std::string> Broken(const std::string& text, int width);
    // "Fichero: " and path from x at y, in lines that fit in width; a path too long is
    // shortened in the middle of its folders, never in the file's name. Gives the y below it.
    int FileLines(int x, int y, int width, const std::string& path);
    // The test's timeline from y across width: time across, the numbers in the test's order up
    // (a step at each hit), each miss marked by a cross at its time, each reshuffle by a tick
    // at the foot. Gives the y below it.
    int DrawTimeline(const EventsBlock& events, int y, int width,
                     const struct DialogTemplate& font);

    PictureDC& dc_;
    const ReportOptions& options_;
    ReportHeading heading_;
    std::vector<bool> chosen_;
    std::function<void(int, int)> progress_;
    PanelObjects objects_;  // the panel's drawing objects, for every page
    std::string printed_;   // the date of printing
    int total_ = 0;
    int pages_ = 0;
    int lastChosen_ = -1;
    int line_ = 0;  // the height of a line of text
    FileEvents events_;
};

// Today's date as the report prints it, "24/12/2026".
std::string PrintingDate();
