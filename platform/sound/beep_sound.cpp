#include "platform/sound/beep_sound.h"

#include <cstddef>
#include <string_view>

// The bytes of resources/beep.wav, written into a source file when the program is built.
extern const unsigned char kBeepWav[];
extern const std::size_t kBeepWavSize;

AudioClip BeepSound() {
    return ParseWav(std::string_view(reinterpret_cast<const char*>(kBeepWav), kBeepWavSize));
}
