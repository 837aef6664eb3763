#pragma once

// The beep's sound and its output, opened when the application starts and released when it ends.
void PreloadBeep();
void ReleaseBeep();
