#pragma once

#include <functional>

// Runs work on a thread of its own, for a file operation that may wait for another program
// (a lock held for up to seconds). Meanwhile the windows go on painting, and once the work has
// taken longer than a glimpse the busy cursor shows that the program waits; no input reaches
// the program until the work is done (it waits in the queue, as it would behind a busy window
// thread). Returns once work has returned. work must not touch any window.
void RunWhileBusy(const std::function<void()>& work);
