#pragma once

// What the sound benchmarks share: the onsets of a finished recording of the sound server's
// output, set on the steady clock, and the time from each call for a beep to the onset heard.

#include <vector>

#include "monitor_recorder.h"

// Onsets of a finished recording: in the recording's own time (`heard`, seconds from its first
// sample) and on the steady clock (when the server had mixed each one and handed it on).
struct Onsets {
    std::vector<double> heard, at;
};

// Stops the recording and finds its onsets.
Onsets OnsetsOf(MonitorRecorder& recorder);

// For each call, the first onset from 2 ms before it up to `window` after it; calls without one
// are counted in `unheard`.
std::vector<double> Latencies(const std::vector<double>& calls, const std::vector<double>& onsets,
                              double window, int* unheard);

// One line of figures: beeps heard and unheard, p50, p99, maximum and spread.
void ReportLatencies(const char* name, const std::vector<double>& latencies, int unheard);
