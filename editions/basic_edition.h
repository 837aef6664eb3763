#pragma once

#include "app/edition.h"

// The basic edition: a bouncing line, a metronome in beats per minute, shorter records.
extern const Edition BasicEdition;
