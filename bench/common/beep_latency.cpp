/*
 * Measures how long beeps take to be heard. OnsetsOf stops a recording and puts its beeps on the
 * steady clock, Latencies pairs calls with onsets on one clock, and ReportLatencies prints the
 * result in milliseconds.
 */
#include "bench/common/beep_latency.h"

#include <cstdio>

#include "beep_onsets.h"

Onsets OnsetsOf(MonitorRecorder& recorder) {
    recorder.Stop();
    Onsets onsets;
    onsets.heard = FindBeepOnsets(recorder.Samples(), MonitorRecorder::kRate);
    for (double t : onsets.heard)
        onsets.at.push_back(
            recorder.ArrivalOf(static_cast<std::size_t>(t * MonitorRecorder::kRate)));
    return onsets;
}

std::vector<double> Latencies(const std::vector<double>& calls, const std::vector<double>& onsets,
                              double window, int* unheard) {
    std::vector<double> out;
    for (double call : calls) {
        // Stays negative when no onset falls in the window.
        double found = -1;
        for (double t : onsets) {
            // The first match wins and is not used up, so calls closer together than the window
            // can share an onset.
            if (t >= call - 0.002 && t <= call + window) {
                found = t;
                break;
            }
        }
        if (found < 0) {
            // Adds to the caller's count, which must therefore start from a set value.
            ++*unheard;
        } else {
            out.push_back(found - call);
        }
    }
    return out;
}

void ReportLatencies(const char* name, const std::vector<double>& v, int unheard) {
    if (v.empty()) {
        std::printf("%-26s no beep heard (%d asked)\n", name, unheard);
        return;
    }
    std::printf(
        "%-26s beeps %4zu  unheard %3d  p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms  "
        "sd %5.2f ms\n",
        name, v.size(), unheard, Percentile(v, 0.5) * 1e3, Percentile(v, 0.99) * 1e3,
        Percentile(v, 1.0) * 1e3, StandardDeviation(v) * 1e3);
}
