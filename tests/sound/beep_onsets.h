#pragma once

#include <cstdint>
#include <vector>

// Finding the program's beeps in a recording of the sound server's output.
//
// The beep rises from silence within a few milliseconds, holds, and fades out; a beep that
// starts again while the last one sounds cuts it off and rises again from nothing. An onset is
// where the sound's envelope (its peak in half-millisecond blocks) climbs from below a quarter
// of the recording's loudest block to above half of it.

// Onset times in seconds from the first sample. A recording with nothing louder than faint
// noise has none.
std::vector<double> FindBeepOnsets(const std::vector<std::int16_t>& samples, unsigned rate);

// The onsets split into the beats of a metronome of `period` seconds and the others.
struct MetronomeSplit {
    std::vector<double> beats;     // onsets on the metronome's beat, in order
    std::vector<double> spacings;  // time between consecutive beats (one beat apart)
    std::vector<double> others;    // every other onset
    int gaps = 0;                  // beats that should have been and were not heard
    int offPlace = 0;              // beats heard further off their place than the tolerance
};

// The beat is found where most onsets keep the period between them; each next beat is the
// onset within `tolerance` of one period after the last, or one up to 15 ms off that place
// when the beat after it confirms it.
MetronomeSplit SplitMetronome(const std::vector<double>& onsets, double period,
                              double tolerance = 0.006);

// Order statistics and spread of a list of figures.
double Median(std::vector<double> values);
double Percentile(std::vector<double> values, double fraction);
double StandardDeviation(const std::vector<double>& values);
