#include "platform/sound_output.h"

#include "platform/audio_output.h"

namespace {
class PulseSoundOutput final : public SoundOutput {
  public:
    explicit PulseSoundOutput(AudioClip clip) : output_(std::move(clip)) {}
    bool Play() override { return output_.Play(); }
    bool Ready() const override { return output_.Ready(); }

  private:
    AudioOutput output_;
};
}  // namespace

std::unique_ptr<SoundOutput> OpenSoundOutput(AudioClip clip) {
    return std::make_unique<PulseSoundOutput>(std::move(clip));
}
