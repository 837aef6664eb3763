#pragma once

#include <functional>

// Time services of the system: a monotonic clock for measuring, the time of day and the date.
// Each has a seam through which tests put their own source in place of the system's.

struct TimeOfDay {
    int hours = 0;       // 0..23
    int minutes = 0;     // 0..59
    int seconds = 0;     // 0..59
    int hundredths = 0;  // 0..99
};

struct CalendarDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};

// Seconds on a monotonic clock of the platform's full resolution.
double MonotonicSeconds();
TimeOfDay GetTimeOfDay();
CalendarDate GetDate();

// Whether MonotonicSeconds reads the system's clock, not a test's source.
bool MonotonicIsSystemClock();

// Seams: an empty function restores the system's source.
void SetMonotonicSource(std::function<double()> source);
void SetTimeOfDaySource(std::function<TimeOfDay()> source);
void SetDateSource(std::function<CalendarDate()> source);
