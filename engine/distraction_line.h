#pragma once

#include "platform/base/geometry.h"

class TDC;

// The distraction line of the full edition: a vertical or horizontal line on the inverting
// screen context that sweeps the screen 5 pixels per step.

// Sets up the next sweep of the line at the edge it starts from; draws nothing.
void NewLine(TSize screen);
// One step: removes the line, moves it, starts a new sweep past an edge, and shows it.
void StepLine(TDC& dc, TSize screen);
// The line timer's callback: a step on the screen context with the screen's size.
void StepLineOnScreen();
