#pragma once

#include <cstdint>
#include <functional>

class TDialog;

// The value of a number edit of the main window, by its identifier.
using EditValueReader = std::function<std::int32_t(int id)>;

// "Hacer Test" of the full edition: settings into the run state, blank screen, preliminary
// task, pacing timers, the grid, the correction and the repaint of the screen.
void RunTest(TDialog& window, const EditValueReader& editValue);

// The number set and direction from the radio buttons 105 to 109 into NextNumber, Step and
// EndNumber; shared by both editions.
void ReadNumberSet(TDialog& window);

// 1 + the first number whose time is 0, or 100 when every number has a time.
int ReachedCount();
