/*
 * Walks the chunks of a RIFF file held in memory and turns its first data chunk into mono samples.
 * The format chunk must come earlier, since its values decide how the data is read. Any failure
 * gives an empty clip.
 */
#include "platform/sound/audio_wav.h"

namespace {

std::uint32_t readLe(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

}  // namespace

AudioClip ParseWav(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return {};
    unsigned channels = 0, rate = 0, bits = 0;
    bool pcm = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const std::size_t size = readLe(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // Comparing with what is left, instead of adding size to body, cannot overflow; the loop
        // condition keeps body within the bytes.
        if (size > bytes.size() - body) return {};
        if (id == "fmt " && size >= 16) {
            pcm = readLe(bytes, body, 2) == 1;
            channels = readLe(bytes, body + 2, 2);
            rate = readLe(bytes, body + 4, 4);
            bits = readLe(bytes, body + 14, 2);
        } else if (id == "data") {
            if (!pcm || bits != 16 || rate == 0 || (channels != 1 && channels != 2)) return {};
            AudioClip clip{rate, {}};
            // A trailing partial frame is dropped: 7 bytes of stereo give 7 / 4 = 1 frame.
            const std::size_t frames = size / (2 * channels);
            clip.samples.reserve(frames);
            for (std::size_t f = 0; f < frames; ++f) {
                int sum = 0;
                for (unsigned c = 0; c < channels; ++c)
                    sum +=
                        static_cast<std::int16_t>(readLe(bytes, body + (f * channels + c) * 2, 2));
                // The cast keeps the division signed; with unsigned channels a negative sum would
                // turn into a huge value.
                clip.samples.push_back(static_cast<std::int16_t>(sum / static_cast<int>(channels)));
            }
            return clip;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    return {};
}
