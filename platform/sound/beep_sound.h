#pragma once

#include "platform/sound/audio_wav.h"

// The program's own beep, built into the program.
AudioClip BeepSound();
