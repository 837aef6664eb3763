#include "report/record_figures.h"

#include <algorithm>
#include <array>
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

// The sample standard deviation of values (whose sum is sum), rounded to the hundredth half away
// from zero, found in integers: its square is N / D with N = n Σt² - (Σt)² and D = n (n - 1),
// and d is the rounded root when (2d - 1)² D <= 4 N < (2d + 1)² D.
Hundredths SampleDeviation(const std::vector<Hundredths>& values, Hundredths sum) {
    __extension__ using Wide = __int128;
    const auto n = static_cast<Wide>(values.size());
    Wide squares = 0;
    for (Hundredths t : values) squares += static_cast<Wide>(t) * t;
    const Wide numerator = n * squares - static_cast<Wide>(sum) * sum;
    const Wide denominator = n * (n - 1);
    auto d = static_cast<Hundredths>(
        std::llround(std::sqrt(static_cast<long double>(numerator) / denominator)));
    auto below = [&](Hundredths r) {
        return static_cast<Wide>(2 * r - 1) * (2 * r - 1) * denominator <= 4 * numerator;
    };
    while (d > 0 && !below(d)) --d;
    while (below(d + 1)) ++d;
    return d;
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

RecordFigures FiguresOf(const NumberTimes& times, std::optional<bool> descending) {
    RecordFigures figures;
    std::vector<int> hits;  // in the order of the test
    for (int n = 0; n < 100; ++n) {
        if (times[static_cast<std::size_t>(n)] > 0) hits.push_back(n);
    }
    if (descending.value_or(false)) std::reverse(hits.begin(), hits.end());
    figures.hits = static_cast<int>(hits.size());
    if (hits.empty()) return figures;
    // Each time rounded once: the orderings below compare them many times.
    std::array<Hundredths, 100> cents{};
    for (int n : hits)
        cents[static_cast<std::size_t>(n)] = ToHundredths(times[static_cast<std::size_t>(n)]);
    auto time = [&cents](int n) { return cents[static_cast<std::size_t>(n)]; };

    std::vector<Hundredths> values;
    values.reserve(hits.size());
    for (int n : hits) values.push_back(time(n));
    const auto count = static_cast<Hundredths>(values.size());
    const Hundredths sum = std::accumulate(values.begin(), values.end(), Hundredths{0});
    figures.sum = sum;
    figures.mean = RoundedQuotient(sum, count);
    // The median needs only the middle one or two in place, not the whole order.
    const std::size_t middle = values.size() / 2;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(middle);
    std::nth_element(values.begin(), at, values.end());
    figures.median = values.size() % 2 == 1
                         ? *at
                         : RoundedQuotient(*std::max_element(values.begin(), at) + *at, 2);
    if (count >= 2) figures.deviation = SampleDeviation(values, sum);

    // The five slowest, ties in the order of the numbers, picked in one pass: a hit goes in
    // before the first one it is slower than, or as slow as and of a lower number.
    int top[5];
    std::size_t kept = 0;
    for (int n : hits) {
        const auto slower = [&](int other) {
            return time(n) > time(other) || (time(n) == time(other) && n < other);
        };
        if (kept == 5 && !slower(top[4])) continue;
        std::size_t i = kept < 5 ? kept++ : 4;
        for (; i > 0 && slower(top[i - 1]); --i) top[i] = top[i - 1];
        top[i] = n;
    }
    figures.slowest.assign(top, top + kept);

    figures.orderKnown = descending.has_value();
    if (count >= 2) figures.halfHits = static_cast<int>(count / 2);
    if (count >= 2 && figures.orderKnown) {
        const std::size_t half = hits.size() / 2;
        Hundredths first = 0, second = 0;
        for (std::size_t i = 0; i < half; ++i) {
            first += time(hits[i]);
            second += time(hits[hits.size() - half + i]);
        }
        figures.firstHalf = first;
        figures.secondHalf = second;
        if (first > 0) figures.ratio = RoundedQuotient(100 * second, first);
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
