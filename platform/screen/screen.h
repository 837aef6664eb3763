#pragma once

#include "platform/base/geometry.h"

// The screen: its size, and the screen surface on which display contexts draw.

TSize GetScreenSize();

// Repaints a rectangle of the screen across all windows, as an invalidation with no window:
// whatever the screen surface shows there is removed, the surface is hidden once nothing is
// left on it, and every window beneath is repainted.
void InvalidateScreenRect(const TRect& rect);

// Whether the screen surface is shown (something has been drawn on it and not yet removed).
bool ScreenSurfaceShown();
// How many inverted lines the surface shows.
int ScreenLineCount();
