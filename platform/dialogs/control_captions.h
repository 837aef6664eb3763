#pragma once

#include <vector>

struct ControlWidget;

// Names the controls of a dialog window for assistive technology, in the texts the window
// shows: each edit and list box by the text that captions it (the nearest text to its left on
// its row, or just above it), with that text's label in a labelled-by relation with it; a list
// box without a caption by its window's caption; an icon as the program's icon.
void NameControlsByCaptions(std::vector<ControlWidget>& controls, const char* windowCaption);
