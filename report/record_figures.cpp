/*
 * Turns the 100 times of a record into statistics and into a guess at how the test was run.
 * FiguresOf and ReachedOf each collect the numbers with a time above 0 and work from that list
 * alone. ReachedOf needs no direction and may find one, which a caller can then hand to FiguresOf,
 * whose halves depend on it. The other functions word numbers, sets and directions for display.
 */
#include "report/record_figures.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The hits as pieces of consecutive numbers: "00-10, 13, 20-25".
std::string Pieces(const std::vector<int>& hits) {
    std::string text;
    for (std::size_t i = 0; i < hits.size();) {
        // j moves to the last number of the piece that starts at i, and the next piece starts
        // after it. Hits 0, 1, 2, 5 give "00-02, 05".
        std::size_t j = i;
        while (j + 1 < hits.size() && hits[j + 1] == hits[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += NumberText(hits[i]);
        if (j > i) text += "-" + NumberText(hits[j]);
        i = j + 1;
    }
    return text;
}

}  // namespace

// Holds for 0 to 99 only: from 100 on, the first character would no longer be a digit.
std::string NumberText(int n) {
    return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

std::string NumbersText(const std::vector<int>& numbers) {
    std::string text;
    for (int n : numbers) text += (text.empty() ? "" : " ") + NumberText(n);
    return text;
}

const char* NumberSetName(NumberSet numbers) {
    switch (numbers) {
        case NumberSet::Even:
            return "pares";
        case NumberSet::Odd:
            return "impares";
        case NumberSet::All:
            break;
    }
    return "todos";
}

const char* DirectionName(bool descending) { return descending ? "descendente" : "ascendente"; }

RecordFigures FiguresOf(const NumberTimes& times, bool descending) {
    RecordFigures figures;
    std::vector<int> hits;  // in the order of the test
    for (int n = 0; n < 100; ++n) {
        if (times[static_cast<std::size_t>(n)] > 0) hits.push_back(n);
    }
    // The order matters for the halves further down; mean, median and deviation come from a sorted
    // copy.
    if (descending) std::reverse(hits.begin(), hits.end());
    figures.hits = static_cast<int>(hits.size());
    // Without hits the optional figures stay empty, and the divisions and indexes below never meet
    // a count of 0.
    if (hits.empty()) return figures;
    auto time = [&times](int n) { return times[static_cast<std::size_t>(n)]; };

    std::vector<double> sorted;
    for (int n : hits) sorted.push_back(time(n));
    std::sort(sorted.begin(), sorted.end());
    const std::size_t count = sorted.size();
    const double sum = std::accumulate(sorted.begin(), sorted.end(), 0.0);
    const double mean = sum / static_cast<double>(count);
    figures.mean = mean;
    // Times 2, 3, 5, 9 give (3 + 5) / 2 = 4; with an odd count the middle one is taken as it is.
    figures.median =
        count % 2 == 1 ? sorted[count / 2] : (sorted[count / 2 - 1] + sorted[count / 2]) / 2;
    if (count >= 2) {
        double squares = 0;
        for (double t : sorted) squares += (t - mean) * (t - mean);
        // Divided by count - 1, hence the need for two hits. Times 1, 2, 3 have mean 2 and squares
        // 2, so the deviation is sqrt(2 / 2) = 1.
        figures.deviation = std::sqrt(squares / static_cast<double>(count - 1));
    }

    std::vector<int> byTime(hits);
    std::stable_sort(byTime.begin(), byTime.end(), [&](int a, int b) {
        // Ties are settled by number here because byTime starts in the order of the test: a
        // descending test would otherwise put the higher number first.
        return time(a) > time(b) || (time(a) == time(b) && a < b);
    });
    byTime.resize(std::min<std::size_t>(5, byTime.size()));
    figures.slowest = byTime;

    if (count >= 2) {
        // With five hits half is 2: the first half takes hits 0 and 1, the second takes 3 and 4,
        // and hit 2 is left out.
        const std::size_t half = count / 2;
        figures.halfHits = static_cast<int>(half);
        for (std::size_t i = 0; i < half; ++i) {
            figures.firstHalf += time(hits[i]);
            figures.secondHalf += time(hits[count - half + i]);
        }
        if (figures.firstHalf > 0) figures.ratio = figures.secondHalf / figures.firstHalf;
    }
    return figures;
}

ReachedNumbers ReachedOf(const NumberTimes& times) {
    ReachedNumbers reached;
    std::vector<int> hits;
    for (int n = 0; n < 100; ++n) {
        if (times[static_cast<std::size_t>(n)] > 0) hits.push_back(n);
    }
    reached.count = static_cast<int>(hits.size());
    if (hits.empty()) {
        reached.text = "ninguno";
        return reached;
    }
    const int low = hits.front(), high = hits.back();
    // One set's run: every number of the set from the lowest hit to the highest, and no other.
    // A single hit tells no set.
    if (hits.size() >= 2) {
        // The first gap sets the step that all later gaps must match: 1 for all numbers, 2 for one
        // parity, which the lowest hit then decides. Hits 1, 3, 5 are a run of the odd set; 1, 3,
        // 4 are no run.
        const int gap = hits[1] - hits[0];
        bool run = gap == 1 || gap == 2;
        for (std::size_t i = 1; run && i < hits.size(); ++i) run = hits[i] - hits[i - 1] == gap;
        if (run) {
            const NumberSet numbers = gap == 1       ? NumberSet::All
                                      : low % 2 == 0 ? NumberSet::Even
                                                     : NumberSet::Odd;
            const int first = numbers == NumberSet::Odd ? 1 : 0;
            const int last = numbers == NumberSet::Even ? 98 : 99;
            reached.numbers = numbers;
            // A test runs from one end of its set: a run from the lowest number that stops
            // short of the highest was ascending, one down from the highest descending. The
            // whole set, or a run that touches neither end, does not tell.
            if (low == first && high != last) reached.descending = false;
            // Even hits 00 to 94 start at the set's first number and stop before 98, so ascending;
            // 10 to 98 give descending. Each condition excludes the other.
            if (high == last && low != first) reached.descending = true;
            const std::string from = "del " + NumberText(low) + " al " + NumberText(high);
            reached.text = numbers == NumberSet::All    ? "todos " + from
                           : numbers == NumberSet::Even ? "los pares " + from
                                                        : "los impares " + from;
            if (numbers == NumberSet::All && low == 0 && high == 99) reached.text = "todos (00-99)";
            return reached;
        }
    }
    // Hits with a hole or a single hit end here, with the set and the direction left empty.
    reached.text = Pieces(hits);
    return reached;
}
