#pragma once

#include <QElapsedTimer>
#include <functional>

// Handles the window system's answers, and no input, until done() is true or timeoutMs have
// passed since waited was started; done() is asked every millisecond, and first of all.
void AwaitWindowSystem(const QElapsedTimer& waited, int timeoutMs,
                       const std::function<bool()>& done);
