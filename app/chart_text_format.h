#pragma once

#include <string>

// The number texts of the results panel. Each is right-aligned in a field of the given width
// and grows when the value needs more characters. The decimal point is always '.', whatever
// the C locale says.

// An integer, as in " 7" for (7, 2).
std::string FormatInteger(long long k, int width);

// A real with one decimal, rounded to the tenth with an exact half away from zero, as in
// " 12.5" for (12.46, 5). A value that rounds to zero is written without a sign.
std::string FormatOneDecimal(double x, int width);

// A time in seconds as minutes and seconds, "   2: 5.3" for 125.34. The minutes are t / 60
// truncated toward zero and carry the sign; the seconds are the rest, with one decimal. With
// absoluteSeconds the seconds are written without their sign: -65 gives "  -1: 5.0".
std::string FormatMinSec(double t, bool absoluteSeconds = false);
