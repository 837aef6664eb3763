#pragma once

class TGridDialog;

// The timers that pace the test proper: the reshuffle, the metronome and the time limit.
enum PacingTimerId { SHUFFLE_TIMER = 2, LIMIT_TIMER = 3, METRONOME_TIMER = 4, LINE_TIMER = 5 };

void ShuffleTick();
void MetronomeTick();
void CheckTimeLimit();

void Reshuffle(TGridDialog& grid);
void Relabel(TGridDialog& grid);
