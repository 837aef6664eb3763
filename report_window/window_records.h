#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/hundredths.h"

// A record of a results file as the report window lists it.
struct WindowRecord {
    std::string file;  // the results file, as it was opened
    int position = 0;  // counted from 0
    std::string key;   // the record chooser's list text
    std::string edition;
    int hits = 0;
    // Presses on a cell without the number required, as the events file beside the results
    // file tells; absent where it holds no events for the record.
    std::optional<int> errors;
    std::optional<Hundredths> total;
    std::optional<Hundredths> mean;
    std::optional<Hundredths> median;
    std::string foreign;  // why the record is not the program's; empty when it is
};

// The records of a results file, appended in file order, and its keys as the record chooser
// lists them. Empty when it can be read, otherwise the reason in Spanish (a file of no VADOV
// record too). The errors come from the events file beside it, read under the results file's
// lock as the report reads it.
std::string ReadWindowRecords(const std::string& file, std::vector<WindowRecord>& records,
                              std::vector<std::string>& keys);
