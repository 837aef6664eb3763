#pragma once

#include <QImage>
#include <QWidget>

#include "report/report_document.h"

// The chosen record's page as it prints, drawn at the widget's size (zoom 0) or at a zoom
// of the page's size at 96 pixels per inch.
class PagePreview final : public QWidget {
    Q_OBJECT
  public:
    explicit PagePreview(QWidget* parent = nullptr);
    // The record's file with only the record chosen; a file of no pages shows none.
    void Show(const ReportFile& file);
    // A percentage, or 0 to fit the page in the widget.
    void SetZoom(int percent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    double Scale() const;
    ReportFile file_;
    int zoom_ = 0;
    QImage page_;  // the page drawn at the current scale, kept until it changes
};
