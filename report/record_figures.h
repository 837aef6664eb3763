#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "report/report_options.h"

// What the times of a record tell an examiner at first sight. A number counts as reached (a
// hit) when its time is above 0: the program stores 0 for every number the subject did not
// reach or that was not part of the test.

using NumberTimes = std::array<double, 100>;

// The figures of the time per number over the hits.
struct RecordFigures {
    int hits = 0;
    std::optional<double> mean;       // with at least one hit
    std::optional<double> median;     // with at least one hit
    std::optional<double> deviation;  // the sample standard deviation, with at least two hits
    std::vector<int> slowest;         // up to five numbers, the slowest first; ties by number
    // The hits in the order of the test, the first half against the second: each half holds
    // hits / 2 hits, the middle hit of an odd count belongs to neither. With at least two hits.
    int halfHits = 0;
    double firstHalf = 0;
    double secondHalf = 0;
    std::optional<double> ratio;  // second half / first half, when the first half is above 0
};

// descending: the test ran from the highest number down, so its first hits are the highest.
RecordFigures FiguresOf(const NumberTimes& times, bool descending);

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
