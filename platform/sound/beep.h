#pragma once

#include <functional>

// The default beep (type 0): one short sound of the program's own, played through the desktop's
// sound server; the window system's bell when there is none.
void MessageBeep(unsigned type);

// Tests observe every beep; while an observer is set the sound itself is not played.
void SetBeepObserver(std::function<void(unsigned type)> observer);

// How a beep went out: through the sound server, or as the window system's bell.
enum class BeepRoute { Sound, Bell };

// Tests of the sound itself: every beep is played as usual and then reported with its route.
void SetBeepRouteObserver(std::function<void(BeepRoute route)> observer);

// True while the sound server's output is connected and ready for the next beep.
bool BeepOutputReady();

// The beep's sound and its output, opened when the application starts and released when it ends.
void PreloadBeep();
void ReleaseBeep();
