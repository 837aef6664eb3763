#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Times as whole hundredths of a second, the unit the results files write them in, so that
// sums, means and ratios are exact and every output rounds them the same way: half away from
// zero, to the hundredth.
using Hundredths = std::int64_t;

// The nearest hundredths of seconds; a time beyond ±10^13 s (only in a hand-made record) is
// held at that bound, so that no sum or square of a record's times can overflow.
Hundredths ToHundredths(double seconds);

// numerator / denominator rounded half away from zero; denominator above 0.
Hundredths RoundedQuotient(Hundredths numerator, Hundredths denominator);

// "2,39", "-5,00", "0,00": as the results files write times.
std::string HundredthsText(Hundredths value);
std::string HundredthsText(const std::optional<Hundredths>& value);  // empty when absent

// The value for a spreadsheet's number cell: the double nearest the decimal, which the
// workbook's shortest text gives back as that decimal.
double HundredthsValue(Hundredths value);
