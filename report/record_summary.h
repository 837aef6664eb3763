#pragma once

#include <optional>
#include <string>

#include "engine/test_run.h"
#include "report/record_events.h"
#include "report/record_figures.h"
#include "storage/results_format.h"

// One record as the table, the spreadsheet and the report show it: what the file holds, read
// as "Cargar" reads it, and the figures its times give.
struct RecordSummary {
    int position = 0;  // counted from 0
    std::string key;   // the record chooser's list text, UTF-8
    int fields = 0;
    std::string foreign;  // why the record is not one of the program's; empty when it is
    // The numbers as the file holds them, by the reading rule; absent where the record has no
    // such field. total is the stored total time, not the sum of the times.
    std::optional<Hundredths> total;
    std::optional<Hundredths> correction;
    std::optional<Hundredths> practice;
    NumberTimes times{};  // a number the record has no field for reads 0
    RecordFigures figures;
    ReachedNumbers reached;
    // The test's order: the examiner's (--orden), else what the times tell; absent when neither
    // says.
    std::optional<bool> descending;
    // What the record's events tell; absent when the events file holds none for it.
    std::optional<EventFigures> events;
    // The stored total less the correction, as the full edition's window shows it.
    std::optional<Hundredths> Corrected() const {
        if (!total || !correction) return std::nullopt;
        return *total - *correction;
    }
};

// Summarises the record that reader has just read (with its numbers). The halves of the figures
// follow the order the examiner gave for it, else the one the times tell; with neither there
// are no halves.
// With the record's events, the order they tell comes before the one the times tell.
RecordSummary SummaryOf(const RecordReader& reader, const ReportOptions& options,
                        const EventsBlock* events = nullptr);

// The time of a number as the outputs show it: absent when it was not reached.
std::optional<Hundredths> ReachedTime(const RecordSummary& summary, int number);

// Why a record is not one the program writes: its number of fields, a number field that is
// not a number, line ends without CR, UTF-8 text. Empty when it is one.
std::string ForeignReason(const RecordReader& reader);
