#pragma once
// Starting a benchmarked program directly (no shell, no timing wrapper between it and the
// clock) and reading the clock and its peak memory around it.

#include <sys/types.h>

#include <string>
#include <vector>

// One side of a comparison: the program and its arguments, and where its standard output
// goes (/dev/null unless named).
struct Program {
    std::vector<std::string> Argv;
    std::string Stdout = "/dev/null";
};

// Nanoseconds of the monotonic clock.
long long NowNs();

// Starts the command with posix_spawn (the program found in PATH when its name has no slash);
// its standard input and error are /dev/null. Returns the process id, or -1.
pid_t Start(const Program& command, const std::string& workdir = {});

// Waits for the process; the peak resident memory (KiB) it reached, from the kernel's own
// accounting. Returns false when it did not end with status 0.
bool Await(pid_t pid, long& peakKib);

// The process's peak resident memory so far (VmHWM, KiB), or -1.
long PeakKib(pid_t pid);
