#pragma once

#include <optional>
#include <string>

#include "report/record_figures.h"
#include "report/report_options.h"

// The number set and direction a record's chart is drawn with. The record does not keep the
// test's: the examiner's choice on the command line holds, otherwise what the times tell,
// otherwise all numbers, ascending. A record's events tell its order, ahead of its times.
enum class DrawingSource { Examiner, Times, Events, Default };

struct RecordDrawing {
    NumberSet numbers = NumberSet::All;
    bool descending = false;
    DrawingSource numbersFrom = DrawingSource::Default;
    DrawingSource orderFrom = DrawingSource::Default;
};

// For the record at position (from 0) of a file; eventsDescending: the order its events tell.
RecordDrawing DrawingFor(const ReportOptions& options, int position, const ReachedNumbers& reached,
                         std::optional<bool> eventsDescending = std::nullopt);

// "números pares (elección del examinador), orden ascendente (no consta; el predeterminado)".
std::string DrawingText(const RecordDrawing& drawing);

// What the times tell: "Serie: pares    Orden: no consta".
std::string TestSeriesText(const ReachedNumbers& reached);
