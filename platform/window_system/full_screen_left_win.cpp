#include "platform/window_system/full_screen_left.h"

// Windows takes a window out of the full-screen state as it is asked: there is no answer to wait
// for.
void AwaitFullScreenLeft(QWidget*, int) {}
