#pragma once

// The beep's sound, loaded when the application starts and released when it ends.
void PreloadBeep();
void ReleaseBeep();
