// beep_caller_win [seconds [pairs]], a Windows program: asks the platform's sound output for the
// program's beep at irregular moments 150-250 ms apart for `seconds` (default 20), then for
// `pairs` pairs of beeps 25 ms apart (default 10), the second of which must cut off the first.
// For each call it prints one line on standard output:
//   call <before> <after> <single|first|second> <1|0>
// the performance counter in seconds just before and just after Play, and whether Play said
// the beep went out. Under Wine the performance counter is the Linux host's CLOCK_MONOTONIC_RAW,
// so a program on the host can set the calls against a recording of the sound made there.
// Exit code 1 when no sound output opens.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "platform/sound/beep_sound.h"
#include "platform/sound/sound_output.h"

namespace {

double CounterSeconds() {
    LARGE_INTEGER count, frequency;
    ::QueryPerformanceCounter(&count);
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Call(SoundOutput& output, const char* kind) {
    const double before = CounterSeconds();
    const bool played = output.Play();
    const double after = CounterSeconds();
    std::printf("call %.6f %.6f %s %d\n", before, after, kind, played ? 1 : 0);
    std::fflush(stdout);
}

void Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 10;
    std::unique_ptr<SoundOutput> output = OpenSoundOutput(BeepSound());
    if (!output->Ready()) {
        std::fprintf(stderr, "no sound output\n");
        return 1;
    }
    Pause(300);
    std::mt19937 random(static_cast<unsigned>(::GetTickCount()));
    std::uniform_int_distribution<int> spacing(150, 249);
    const double end = CounterSeconds() + seconds;
    while (CounterSeconds() < end) {
        Call(*output, "single");
        Pause(spacing(random));
    }
    for (int i = 0; i < pairs; ++i) {
        Call(*output, "first");
        Pause(25);
        Call(*output, "second");
        Pause(300);
    }
    return 0;
}
