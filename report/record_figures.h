#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "report/hundredths.h"
#include "report/report_options.h"

// What the times of a record tell an examiner at first sight. A number counts as reached (a
// hit) when its time is above 0: the program stores 0 for every number the subject did not
// reach or that was not part of the test.

using NumberTimes = std::array<double, 100>;

// The figures of the time per number over the hits, from the times in whole hundredths and
// rounded to the hundredth half away from zero.
struct RecordFigures {
    int hits = 0;
    std::optional<Hundredths> sum;        // with at least one hit
    std::optional<Hundredths> mean;       // with at least one hit
    std::optional<Hundredths> median;     // with at least one hit
    std::optional<Hundredths> deviation;  // the sample standard deviation, with two hits or more
    std::vector<int> slowest;             // up to five numbers, the slowest first; ties by number
    // The hits in the order of the test, the first half against the second: each half holds
    // hits / 2 hits, the middle hit of an odd count belongs to neither. With at least two hits
    // and only when the test's order is known, as nothing in the times of a test that reached
    // every number of its set tells which end it started from.
    bool orderKnown = false;
    int halfHits = 0;
    std::optional<Hundredths> firstHalf;
    std::optional<Hundredths> secondHalf;
    std::optional<Hundredths> ratio;  // second half / first half, when the first is above 0
};

// descending: the test ran from the highest number down, so its first hits are the highest;
// absent when that is not known.
RecordFigures FiguresOf(const NumberTimes& times, std::optional<bool> descending);

// Which numbers the times show reached, and what that tells of the test's number set and
// direction, which the record does not keep.
struct ReachedNumbers {
    int count = 0;
    std::optional<NumberSet> numbers;  // when the hits are a run of one set
    std::optional<bool> descending;    // when that run starts or ends where only one direction
                                       // can have stopped
    std::string text;                  // "los pares del 00 al 94", "00-10, 13", "ninguno"
};
ReachedNumbers ReachedOf(const NumberTimes& times);

// A number as the grid's cells carry it, "07".
std::string NumberText(int n);
// Numbers so, with a space between them: "18 16 14".
std::string NumbersText(const std::vector<int>& numbers);

// "todos", "pares", "impares"; "ascendente", "descendente".
const char* NumberSetName(NumberSet numbers);
const char* DirectionName(bool descending);
