#pragma once

class TMainWindow;

// The metronome's period from its entry in beats per minute: 0 gives 65535 ms, otherwise
// 60000 / v rounded to whole milliseconds.
int BasicMetronomePeriod(int beatsPerMinute);

// "Hacer Test" of the basic edition.
void BasicRunTest(TMainWindow& window);
