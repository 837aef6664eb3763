/*
 * Answers each time query from a replaceable source when one is set, otherwise from the system's
 * clocks. The sources are function-local statics, made empty on first use and tested on every
 * call. They are independent, so a replaced date can stand beside the real time of day.
 */
#include "platform/system/clock.h"

#include <chrono>
#include <ctime>

namespace {

std::function<double()>& monotonicSource() {
    static std::function<double()> source;
    return source;
}
std::function<TimeOfDay()>& timeSource() {
    static std::function<TimeOfDay()> source;
    return source;
}
std::function<CalendarDate()>& dateSource() {
    static std::function<CalendarDate()> source;
    return source;
}

// Passing null skips the nanoseconds, which the date has no use for.
std::tm localNow(long* nanoseconds) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    localtime_r(&now.tv_sec, &parts);
    if (nanoseconds) *nanoseconds = now.tv_nsec;
    return parts;
}

}  // namespace

double MonotonicSeconds() {
    if (monotonicSource()) return monotonicSource()();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

bool MonotonicIsSystemClock() { return !monotonicSource(); }

TimeOfDay GetTimeOfDay() {
    if (timeSource()) return timeSource()();
    long ns = 0;
    const std::tm parts = localNow(&ns);
    // Whole hundredths, rounded down: 999,999,999 ns / 10,000,000 = 99, so the value stays below
    // 100.
    return TimeOfDay{parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(ns / 10000000)};
}

CalendarDate GetDate() {
    if (dateSource()) return dateSource()();
    const std::tm parts = localNow(nullptr);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return CalendarDate{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

void SetMonotonicSource(std::function<double()> source) { monotonicSource() = std::move(source); }
void SetTimeOfDaySource(std::function<TimeOfDay()> source) { timeSource() = std::move(source); }
void SetDateSource(std::function<CalendarDate()> source) { dateSource() = std::move(source); }
