#include "report/hundredths.h"

#include <cmath>

namespace {
constexpr Hundredths kBound = 1'000'000'000'000'000;  // 10^13 s
}  // namespace

// Rounded half away from zero as std::round does, without its call: a table reads a hundred of
// these a record. Within the bound the scaled time converts to an integer exactly once its
// fraction is gone, and that fraction (exact in a double) tells which way to round.
Hundredths ToHundredths(double seconds) {
    const double scaled = seconds * 100;
    if (!(scaled < static_cast<double>(kBound))) return std::isnan(scaled) ? 0 : kBound;
    if (!(scaled > -static_cast<double>(kBound))) return -kBound;
    const auto whole = static_cast<Hundredths>(scaled);  // towards zero
    const double fraction = scaled - static_cast<double>(whole);
    return whole + (fraction >= 0.5) - (fraction <= -0.5);
}

Hundredths RoundedQuotient(Hundredths numerator, Hundredths denominator) {
    const Hundredths magnitude = numerator < 0 ? -numerator : numerator;
    Hundredths quotient = magnitude / denominator;
    const Hundredths rest = magnitude % denominator;
    // A rest of exactly half the denominator is a tie, which goes away from zero.
    if (2 * rest >= denominator) ++quotient;
    return numerator < 0 ? -quotient : quotient;
}

std::string HundredthsText(Hundredths value) {
    const bool negative = value < 0;
    const Hundredths magnitude = negative ? -value : value;
    const Hundredths cents = magnitude % 100;
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + ',' +
           static_cast<char>('0' + cents / 10) + static_cast<char>('0' + cents % 10);
}

std::string HundredthsText(const std::optional<Hundredths>& value) {
    return value ? HundredthsText(*value) : std::string();
}

double HundredthsValue(Hundredths value) { return static_cast<double>(value) / 100; }
