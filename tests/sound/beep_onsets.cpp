#include "beep_onsets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kFaintest = 1000;  // a recording whose loudest block is under this holds no beep

}  // namespace

std::vector<double> FindBeepOnsets(const std::vector<std::int16_t>& samples, unsigned rate) {
    const std::size_t block = std::max(1u, rate / 2000);
    std::vector<int> envelope;
    for (std::size_t at = 0; at < samples.size(); at += block) {
        int peak = 0;
        for (std::size_t i = at; i < std::min(samples.size(), at + block); ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        envelope.push_back(peak);
    }
    const int loudest = envelope.empty() ? 0 : *std::max_element(envelope.begin(), envelope.end());
    std::vector<double> onsets;
    if (loudest < kFaintest) return onsets;
    const int low = loudest / 4, high = loudest / 2, trace = loudest / 30;
    std::size_t quiet = 0;  // the last block under `low` since the last onset
    bool armed = false;
    for (std::size_t b = 0; b < envelope.size(); ++b) {
        if (envelope[b] < low) {
            if (!armed) armed = true;
            quiet = b;
            continue;
        }
        if (!armed || envelope[b] < high) continue;
        armed = false;
        // Back to where the rise starts: the first sound after silence, or the cut-off of the
        // beep before when the quiet block follows a loud one.
        std::size_t start = quiet;
        while (start > 0 && envelope[start - 1] < low && envelope[start - 1] >= trace) --start;
        std::size_t onset = start * block;
        if (start == 0 || envelope[start - 1] < low) {
            while (onset < (b + 1) * block && std::abs(static_cast<int>(samples[onset])) < trace)
                ++onset;
        }
        onsets.push_back(static_cast<double>(onset) / rate);
    }
    return onsets;
}

MetronomeSplit SplitMetronome(const std::vector<double>& onsets, double period, double tolerance) {
    MetronomeSplit split;
    if (onsets.empty()) return split;
    // The seed: the onset with the most others a whole number of periods away.
    std::size_t seed = 0;
    int bestVotes = -1;
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        int votes = 0;
        for (double other : onsets) {
            const double turns = (other - onsets[i]) / period;
            if (std::abs(turns - std::round(turns)) * period <= tolerance) ++votes;
        }
        if (votes > bestVotes) bestVotes = votes, seed = i;
    }
    std::vector<bool> isBeat(onsets.size(), false);
    isBeat[seed] = true;
    // Walks one way from the seed, a period at a time, taking the onset nearest each expected
    // beat; where none is near, the walk goes on from where the beat should have been.
    auto walk = [&](int direction) {
        double last = onsets[seed];
        bool lastHeard = true;
        const double first = onsets.front() - tolerance, end = onsets.back() + tolerance;
        for (double expected = last + direction * period; expected >= first && expected <= end;
             expected = last + direction * period) {
            std::size_t nearest = onsets.size();
            for (std::size_t i = 0; i < onsets.size(); ++i) {
                if (std::abs(onsets[i] - expected) > tolerance) continue;
                if (nearest == onsets.size() ||
                    std::abs(onsets[i] - expected) < std::abs(onsets[nearest] - expected))
                    nearest = i;
            }
            if (nearest == onsets.size()) {
                ++split.gaps;
                last = expected;
                lastHeard = false;
                continue;
            }
            isBeat[nearest] = true;
            if (lastHeard) split.spacings.push_back(std::abs(onsets[nearest] - last));
            last = onsets[nearest];
            lastHeard = true;
        }
    };
    walk(+1);
    walk(-1);
    for (std::size_t i = 0; i < onsets.size(); ++i)
        (isBeat[i] ? split.beats : split.others).push_back(onsets[i]);
    return split;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(fraction * static_cast<double>(values.size()));
    const std::size_t i = static_cast<std::size_t>(std::max(1.0, rank)) - 1;
    return values[std::min(values.size() - 1, i)];
}

double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

double StandardDeviation(const std::vector<double>& values) {
    if (values.empty()) return 0;
    double sum = 0;
    for (double v : values) sum += v;
    const double mean = sum / static_cast<double>(values.size());
    double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    return std::sqrt(squares / static_cast<double>(values.size()));
}
