#pragma once

#include <functional>

// The default beep (type 0): one short sound of the program's own, preloaded at start.
void MessageBeep(unsigned type);

// Tests observe every beep; while an observer is set the sound itself is not played.
void SetBeepObserver(std::function<void(unsigned type)> observer);
