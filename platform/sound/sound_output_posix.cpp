/*
 * Adapts PulseOutput to the SoundOutput interface by forwarding both calls, so that callers of
 * OpenSoundOutput need none of PulseAudio's types.
 */
#include "platform/sound/pulse_output_posix.h"
#include "platform/sound/sound_output.h"

namespace {
class PulseSoundOutput final : public SoundOutput {
  public:
    explicit PulseSoundOutput(AudioClip clip) : output_(std::move(clip)) {}
    bool Play() override { return output_.Play(); }
    bool Ready() const override { return output_.Ready(); }

  private:
    PulseOutput output_;
};
}  // namespace

std::unique_ptr<SoundOutput> OpenSoundOutput(AudioClip clip) {
    return std::make_unique<PulseSoundOutput>(std::move(clip));
}
