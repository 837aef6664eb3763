// Reads a recording of the sound server's output (raw signed 16-bit little-endian mono samples,
// as `parec --raw --format=s16le --channels=1` writes it) and tells the end-to-end tests what
// is in it:
//   sound_analyse onsets <file> <rate>               every beep's onset, in ms, one a line
//   sound_analyse metronome <file> <rate> <period ms> the metronome's beats and the other beeps:
//       duration=<s> beats=<n> gaps=<n> median=<ms> sd=<ms> others=<n> offplace=<n>
//       (others' onsets follow; offplace: beats heard late, see SplitMetronome)
//   sound_analyse wait <file> <rate> <period ms>      seconds from the end of the recording to
//       the next moment half a period after a beat (a press there does not meet a beat)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "beep_onsets.h"

namespace {

std::vector<std::int16_t> readRaw(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto lo = static_cast<unsigned char>(bytes[2 * i]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
        samples[i] = static_cast<std::int16_t>(lo | hi << 8);
    }
    return samples;
}

int Usage() {
    std::fprintf(stderr, "usage: sound_analyse onsets|metronome|wait <file> <rate> [period ms]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string mode = argv[1];
    const unsigned rate = static_cast<unsigned>(std::atoi(argv[3]));
    if (rate == 0) return Usage();
    const std::vector<std::int16_t> samples = readRaw(argv[2]);
    const std::vector<double> onsets = FindBeepOnsets(samples, rate);
    const double duration = static_cast<double>(samples.size()) / rate;
    if (mode == "onsets") {
        for (double t : onsets) std::printf("%.3f\n", t * 1e3);
        return 0;
    }
    if (argc < 5) return Usage();
    const double period = std::atof(argv[4]) / 1e3;
    if (period <= 0) return Usage();
    const MetronomeSplit split = SplitMetronome(onsets, period);
    if (mode == "metronome") {
        std::printf("duration=%.3f beats=%zu gaps=%d median=%.3f sd=%.3f others=%zu offplace=%d\n",
                    duration, split.beats.size(), split.gaps, Median(split.spacings) * 1e3,
                    StandardDeviation(split.spacings) * 1e3, split.others.size(), split.offPlace);
        for (double t : split.others) std::printf("other %.3f\n", t * 1e3);
        return 0;
    }
    if (mode == "wait") {
        if (split.beats.empty()) {
            std::printf("%.3f\n", period / 2);
            return 0;
        }
        double next = split.beats.back() + period / 2;
        // Room for the press to reach the program: at least 20 ms ahead.
        while (next < duration + 0.02) next += period;
        std::printf("%.3f\n", next - duration);
        return 0;
    }
    return Usage();
}
