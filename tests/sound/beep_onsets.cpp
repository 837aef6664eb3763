#include "beep_onsets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kFaintest = 1000;  // a recording whose loudest block is under this holds no beep
// How far off its place a beat may still be found, when the next beat confirms it.
constexpr double kOffPlace = 0.015;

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
    // The onset nearest t within `within`, or onsets.size().
    auto nearestTo = [&](double t, double within) {
        std::size_t nearest = onsets.size();
        for (std::size_t i = 0; i < onsets.size(); ++i) {
            if (std::abs(onsets[i] - t) > within) continue;
            if (nearest == onsets.size() || std::abs(onsets[i] - t) < std::abs(onsets[nearest] - t))
                nearest = i;
        }
        return nearest;
    };
    const double first = onsets.front() - tolerance, end = onsets.back() + tolerance;
    // Walks one way from the seed, a period at a time, taking the onset nearest each expected
    // beat. A beat further off its place than the tolerance (the server, loaded, started it
    // late) is still taken when the beat after it is where it should be, one period after
    // this beat or after its place, or past the recording's end. Where no beat is near, the
    // walk goes on from where the beat should have been.
    auto walk = [&](int direction) {
        double anchor = onsets[seed];  // where the next beat is expected from
        double last = onsets[seed];    // the last beat heard, for the spacing
        bool lastHeard = true;
        for (double expected = anchor + direction * period; expected >= first && expected <= end;
             expected = anchor + direction * period) {
            std::size_t beat = nearestTo(expected, tolerance);
            double next = beat == onsets.size() ? expected : onsets[beat];
            if (beat == onsets.size()) {
                const std::size_t off = nearestTo(expected, kOffPlace);
                if (off != onsets.size() && !isBeat[off]) {
                    const double fromOff = onsets[off] + direction * period;
                    const bool pastEnd = fromOff < first || fromOff > end;
                    if (pastEnd || nearestTo(fromOff, tolerance) != onsets.size()) {
                        beat = off, next = onsets[off];  // the beats go on from the late one
                    } else if (nearestTo(expected + direction * period, tolerance) !=
                               onsets.size()) {
                        beat = off;  // the beats go on from its place
                    }
                    if (beat != onsets.size()) ++split.offPlace;
                }
            }
            anchor = next;
            if (beat == onsets.size()) {
                ++split.gaps;
                lastHeard = false;
                continue;
            }
            isBeat[beat] = true;
            if (lastHeard) split.spacings.push_back(std::abs(onsets[beat] - last));
            last = onsets[beat];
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
