#pragma once

#include "platform/base/dc.h"

// A context for the whole display (driver "DISPLAY"). It draws on the screen surface, which
// covers the screen over every window; see screen.h.
TDC* CreateDisplayDC();
void DeleteDC(TDC* dc);

// How many display contexts are alive, for tests of ownership.
int LiveDisplayDCs();
