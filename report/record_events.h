#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/hundredths.h"
#include "storage/events_file.h"

// What the events file beside a results file tells of a record, where it holds the record's
// events (a record of a program that keeps none, or saved after a load, has none: "no consta").
// Only the test proper counts, not the preliminary task. Where the program had no room for
// every event of the test (lostFrom), the figures that the lost events could change are absent.
struct EventFigures {
    // Presses on a cell without the number required; absent when events were lost.
    std::optional<int> errors;
    std::vector<int> wrongNumbers;  // the numbers of those cells, in the order pressed
    // From the grid shown to the first press, hit or miss; absent without a press, or when the
    // events were lost before the first.
    std::optional<Hundredths> firstPress;
    // The longest time without a press: between the grid shown and the first press, or between
    // two presses in a row; absent without a press, or when events were lost.
    std::optional<Hundredths> longestPause;
    // The test's order, from the number required at its first press or at its end.
    std::optional<bool> descending;
    // From the test's start to the first event lost, when some were (0 when they were lost
    // during the preliminary task, and so the whole test's).
    std::optional<Hundredths> lostFrom;
};

EventFigures EventFiguresOf(const EventsBlock& block);

// The numbers pressed by mistake as a text, "12 12 40", or "ninguno"; "no consta" when events
// were lost.
std::string WrongNumbersText(const EventFigures& figures);

// The events of the records of results files, read once for each file from its events file,
// under the results file's lock, and paired with its lines.
class FileEvents {
  public:
    // The block of record position of file, or nullptr when its events do not consist.
    const EventsBlock* Of(const std::string& file, int position);

  private:
    void load(const std::string& file);

    std::string file_;
    bool loaded_ = false;
    std::vector<EventsBlock> blocks_;
    std::vector<int> pairs_;
};
