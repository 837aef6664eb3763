#pragma once

#include "report/report_options.h"

// The chart of one record (--grafico) and the report (--pdf), drawn with the window system's
// drawing code. They live in a program of their own, so that the table and the CSV start
// without loading the window system's libraries.
int WritePictures(const ReportOptions& options);
