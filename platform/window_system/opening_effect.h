#pragma once

// Whether the surface must wait out a compositor's opening effect before what runs on it starts:
// on Wayland, where every window reaches the screen through the compositor, and on X where a
// compositing manager runs. Either may grow a newly shown window into place (mutter's effect
// takes 250 ms, GNOME Shell's 150 ms) and tells the program nothing about it.
bool WaitForOpeningEffect();
