#pragma once

#include <memory>

#include "platform/sound/audio_wav.h"

// One short sound kept ready on the system's sound output, so that it starts at once: Play
// starts it again from its beginning, also while it still sounds, and sounds never queue behind
// each other. An output that is missing, or goes away, is tried again later; Play says whether
// the sound went out.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    // Starts the clip from its beginning. False when no output is ready: nothing sounds then.
    virtual bool Play() = 0;
    // True while the output is open and ready to play.
    virtual bool Ready() const = 0;
};

// The output of this system: PulseAudio (or PipeWire's PulseAudio service) on Linux, the
// Windows sound system on Windows.
std::unique_ptr<SoundOutput> OpenSoundOutput(AudioClip clip);
