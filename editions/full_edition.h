#pragma once

#include "app/edition.h"

// The full edition: reshuffle, time limit, preliminary task and correction.
extern const Edition FullEdition;
