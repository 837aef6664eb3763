#pragma once

#include "platform/audio_wav.h"

// The program's own beep, built into the program.
AudioClip BeepSound();
