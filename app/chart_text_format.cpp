/*
 * Turns numbers into right-aligned text. FormatOneDecimal and FormatMinSec take their digits from
 * WholeDigits, and each finished field passes through RightAligned, which pads with spaces but
 * never cuts.
 */
#include "app/chart_text_format.h"

#include <charconv>
#include <cmath>

namespace {

std::string RightAligned(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

// All digits of a whole-numbered real, with its sign; +0.0 is added so that -0 reads "0".
// std::to_chars never looks at the locale.
std::string WholeDigits(double whole) {
    // A finite double has at most 309 whole digits and a sign, so they fit.
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, whole + 0.0, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string FormatInteger(long long k, int width) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, k);
    return RightAligned(std::string(buffer, result.ptr), width);
}

std::string FormatOneDecimal(double x, int width) {
    // Counting in whole tenths leaves only the point to place: 12.46 becomes 124.6, rounds to 125
    // and reads "12.5".
    const double tenths = std::round(x * 10.0);
    if (!std::isfinite(tenths)) {
        // Only an absurd time read from a file gets here: "inf", "-inf" or "nan".
        char buffer[16];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
        return RightAligned(std::string(buffer, result.ptr), width);
    }
    std::string digits = WholeDigits(tenths);
    const bool negative = digits.front() == '-';
    // The sign comes off first so that the zero below lands behind it: -0.3 goes from "-3" through
    // "3" and "03" to "-0.3".
    if (negative) {
        digits.erase(0, 1);
    }
    if (digits.size() < 2) {
        digits.insert(0, 1, '0');
    }
    digits.insert(digits.size() - 1, 1, '.');
    return RightAligned(negative ? "-" + digits : digits, width);
}

std::string FormatMinSec(double t, bool absoluteSeconds) {
    const double minutes = std::trunc(t / 60.0);
    double seconds = t - 60.0 * minutes;
    if (absoluteSeconds) {
        seconds = std::fabs(seconds);
    }
    // Infinite or NaN minutes have no digits to write, so FormatOneDecimal spells them out.
    std::string text = std::isfinite(minutes) ? RightAligned(WholeDigits(minutes), 4)
                                              : FormatOneDecimal(minutes, 4);
    return text + ":" + FormatOneDecimal(seconds, 4);
}
