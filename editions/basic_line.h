#pragma once

#include "platform/base/geometry.h"

class TDC;
class TPen;

// The pen of the basic edition's distraction line: solid, black, width 1. The main program
// makes it before the application object and deletes it after.
extern TPen* LinePen;

// One step of the basic edition's line, every 10 ms: it bounces between the screen's edges and,
// with "Aleatoria", may go on in the other orientation at an edge, from then on 10 pixels a step.
void BasicStepLine(TDC& dc, TSize screen);
void BasicStepLineOnScreen();
