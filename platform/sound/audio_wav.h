#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A sound of signed 16-bit mono samples at `rate` samples per second.
struct AudioClip {
    unsigned rate = 0;
    std::vector<std::int16_t> samples;
};

// Reads a RIFF WAVE file of 16-bit PCM, mono or stereo (mixed down to mono). An empty clip when
// the bytes are not such a file.
AudioClip ParseWav(std::string_view bytes);
