// The Windows build's beep as heard under Wine: runs the command given (Wine with
// beep_caller_win.exe, which plays into the sound server of PULSE_SERVER through Wine's
// winepulse), records the server's null sink meanwhile, and sets each call the program prints
// against the onsets in the recording. The program's times are its performance counter, which
// under Wine is CLOCK_MONOTONIC_RAW; they are moved onto the steady clock (CLOCK_MONOTONIC)
// by the two clocks' difference when the run starts, and checked against the moment each line
// arrived here.
//
// Usage: bench_sound_windows <command> [args...]   (needs PULSE_SERVER; bench/sound_windows/run
// starts the server and gives the command)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "beep_onsets.h"
#include "bench/common/beep_latency.h"
#include "monitor_recorder.h"

extern char** environ;

namespace {

const char* kMonitor = "vadov_null.monitor";

double ClockSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CLOCK_MONOTONIC - CLOCK_MONOTONIC_RAW, now.
double RawToSteady() {
    const double before = ClockSeconds(CLOCK_MONOTONIC);
    const double raw = ClockSeconds(CLOCK_MONOTONIC_RAW);
    const double after = ClockSeconds(CLOCK_MONOTONIC);
    return (before + after) / 2 - raw;
}

struct Call {
    double before, after, arrived;
    std::string kind;
    bool played;
};

// Runs the command and reads its calls as they come.
bool runCaller(char** command, double offset, std::vector<Call>* calls) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, command[0], &actions, nullptr, command, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        std::printf("cannot start %s: %s\n", command[0], std::strerror(spawned));
        close(pipeEnds[0]);
        return false;
    }
    FILE* lines = fdopen(pipeEnds[0], "r");
    char line[256];
    while (std::fgets(line, sizeof line, lines) != nullptr) {
        const double arrived = SteadySeconds();
        double before = 0, after = 0;
        char kind[16] = {};
        int played = 0;
        if (std::sscanf(line, "call %lf %lf %15s %d", &before, &after, kind, &played) == 4)
            calls->push_back({before + offset, after + offset, arrived, kind, played != 0});
    }
    std::fclose(lines);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("%s ended with status %d\n", command[0], status);
        return false;
    }
    return true;
}

std::vector<double> each(const std::vector<Call>& calls, const char* kind,
                         double (*field)(const Call&)) {
    std::vector<double> out;
    for (const Call& c : calls) {
        if (c.kind == kind) out.push_back(field(c));
    }
    return out;
}

void figures(const char* name, const std::vector<double>& v) {
    std::printf("%-26s p50 %6.2f ms  p99 %6.2f ms  min %6.2f ms  max %6.2f ms\n", name,
                Percentile(v, 0.5) * 1e3, Percentile(v, 0.99) * 1e3, Percentile(v, 0) * 1e3,
                Percentile(v, 1.0) * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::getenv("PULSE_SERVER") == nullptr) {
        std::printf("usage: bench_sound_windows <command> [args...], with PULSE_SERVER set\n");
        return 2;
    }
    MonitorRecorder recorder(nullptr, kMonitor);
    if (!recorder.Ok()) {
        std::printf("no recording (%s)\n", recorder.Error().c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double offset = RawToSteady();
    std::vector<Call> calls;
    const bool ran = runCaller(argv + 1, offset, &calls);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Onsets onsets = OnsetsOf(recorder);
    if (!ran || calls.empty()) return 1;

    // The clocks agree when every line arrived shortly after the moment it names.
    std::vector<double> lineLag, playTime;
    int refused = 0;
    for (const Call& c : calls) {
        lineLag.push_back(c.arrived - c.after);
        playTime.push_back(c.after - c.before);
        if (!c.played) ++refused;
    }
    figures("line arrival - call's end", lineLag);
    figures("Play itself", playTime);
    if (Percentile(lineLag, 0) < -0.001 || Percentile(lineLag, 0.5) > 0.05) {
        std::printf("the caller's clock is not this one's: no latency can be taken\n");
        return 1;
    }
    if (refused > 0) std::printf("Play said no output %d times\n", refused);

    auto before = [](const Call& c) { return c.before; };
    int unheard = 0;
    const std::vector<double> single =
        Latencies(each(calls, "single", before), onsets.at, 0.15, &unheard);
    ReportLatencies("waveOut under Wine", single, unheard);
    int late = 0;
    for (double l : single) late += l > 0.01 ? 1 : 0;
    std::printf("%-26s %d of %zu beeps more than 10 ms after their call\n", "", late,
                single.size());
    // Each pair: the second beep's latency from its own call, and where its onset lies after
    // the first's: about 25 ms when it cut the first off, 70 ms (the clip's length) or more
    // when it waited behind it; with no onset of its own it sounded over the first.
    const std::vector<double> firsts = each(calls, "first", before);
    const std::vector<double> seconds = each(calls, "second", before);
    std::vector<double> second, apart;
    int alone = 0;
    for (std::size_t i = 0; i < firsts.size() && i < seconds.size(); ++i) {
        int missing = 0;
        const std::vector<double> one = Latencies({firsts[i]}, onsets.at, 0.15, &missing);
        const std::vector<double> two = Latencies({seconds[i]}, onsets.at, 0.15, &missing);
        if (one.empty() || two.empty() || seconds[i] + two[0] <= firsts[i] + one[0] + 0.005) {
            ++alone;
            continue;
        }
        second.push_back(two[0]);
        apart.push_back(seconds[i] + two[0] - firsts[i] - one[0]);
    }
    ReportLatencies("second beep, 25 ms after", second, alone);
    if (!apart.empty()) {
        int cut = 0;
        for (double a : apart) cut += a < 0.05 ? 1 : 0;
        std::printf(
            "%-26s onsets apart p50 %.2f ms (min %.2f, max %.2f): %d of %zu pairs cut the "
            "first off\n",
            "", Median(apart) * 1e3, Percentile(apart, 0) * 1e3, Percentile(apart, 1.0) * 1e3, cut,
            firsts.size());
    }
    return 0;
}
