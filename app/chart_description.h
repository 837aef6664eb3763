#pragma once

#include <string>

#include "app/chart_geometry.h"
#include "engine/test_run.h"

// What the results panel shows, in words, for a screen reader: the summary line(s) as the
// panel writes them (the total time; in the full edition also the corrected time, the
// correction and the preliminary task), the number set of the curve and each of its times,
// in the order the curve draws them ("00: 1.2 s, 01: 0.9 s, ...").
std::string ChartDescription(const TTestRun& run, ChartEdition edition);
