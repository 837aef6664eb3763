#pragma once

#include <QPainter>
#include <functional>
#include <vector>

#include "report/report_document.h"

// The report's pages drawn on a painter as the PDF draws them, in the same vector drawing: a
// page of 794 x 1123 at 96 pixels per inch, which the painter's transform scales.
constexpr int kPageWidth = 794;
constexpr int kPageHeight = 1123;

// Draws the chosen records of files, one page each; newPage starts each page after the first.
// progress as DrawReportPages's.
PagesDrawn PaintPages(QPainter& painter, const std::vector<ReportFile>& files,
                      const std::function<void()>& newPage,
                      const std::function<bool(int, int)>& progress);
