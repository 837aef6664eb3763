#include "platform/window_system/opening_effect.h"

// On Windows the test screen goes on as soon as it is shown whole and active.
bool WaitForOpeningEffect() { return false; }
