// bench_pair: times two programs side by side, each started directly by this program (no
// shell, no timing wrapper), the clock read here around each process; see bench/README.md.
//
//   bench_pair [options] -- <A and its arguments> -- <B and its arguments>
//
//   --pairs N            pairs measured (after one more that warms the caches; default 15)
//   --label TEXT         the line's name
//   --a-map RE, --b-map RE
//                        the side is a window program: it is timed from its start to the map
//                        of a top-level window whose title matches RE (read from the X server's
//                        events), its peak memory (VmHWM) read at that moment; then it is ended
//   --a-first RE         a window A shows first (the about box): Return is pressed in it
//   --a-out F, --b-out F the side's standard output (else /dev/null)
//   --workdir DIR        the folder the programs start in
//   --max-ratio X        fails (status 1) when the median time ratio A/B is over X
//   --max-memory-ratio X fails when the median peak-memory ratio A/B is over X
//
// The two sides alternate, A first in one pair and B first in the next, and each pair gives a
// ratio; the median and the range of the ratios are printed.

#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "bench/harness/map_watcher.h"
#include "bench/harness/process_timing.h"

namespace {

struct Side {
    Program Command;
    std::string Map, First;
};

struct Measured {
    long long Ns = 0;
    long PeakKib = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool RunWindow(const Side& side, const std::string& workdir, MapWatcher& watcher, Measured& run) {
    watcher.Drain();
    const long long start = NowNs();
    const pid_t pid = Start(side.Command, workdir);
    if (pid < 0) return false;
    const long long deadline = start + 20000000000LL;
    Window window = None;
    long long at = 0;
    bool ok = true;
    if (!side.First.empty()) {
        ok = watcher.AwaitMap(std::regex(side.First), deadline, window, at);
        if (ok && !watcher.PressReturnIn(window))
            std::fprintf(stderr, "bench_pair: the first window never had the focus\n");
    }
    ok = ok && watcher.AwaitMap(std::regex(side.Map), deadline, window, at);
    run.Ns = at - start;
    run.PeakKib = PeakKib(pid);
    kill(pid, ok ? SIGTERM : SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ok)
        std::fprintf(stderr, "bench_pair: %s showed no window in time\n",
                     side.Command.Argv[0].c_str());
    return ok;
}

bool RunCommand(const Side& side, const std::string& workdir, Measured& run) {
    const long long start = NowNs();
    const pid_t pid = Start(side.Command, workdir);
    if (pid < 0) return false;
    const bool ok = Await(pid, run.PeakKib);
    run.Ns = NowNs() - start;
    if (!ok) std::fprintf(stderr, "bench_pair: %s failed\n", side.Command.Argv[0].c_str());
    return ok;
}

void Print(const char* what, const std::vector<double>& a, const std::vector<double>& b,
           const std::vector<double>& ratios, const char* unit, double scale) {
    std::printf("  %-6s A %8.2f %s  B %8.2f %s  A/B %5.2f (range %.2f-%.2f)\n", what,
                Median(a) * scale, unit, Median(b) * scale, unit, Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
}

}  // namespace

int main(int argc, char** argv) {
    int pairs = 15;
    std::string label, workdir;
    double maxRatio = 0, maxMemoryRatio = 0;
    Side sides[2];
    int part = -1;  // -1 options, 0 A's words, 1 B's words
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--" && part < 1) {
            ++part;
            continue;
        }
        if (part >= 0) {
            sides[part].Command.Argv.push_back(word);
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bench_pair: %s needs a value\n", word.c_str());
            return 2;
        }
        const std::string value = argv[++i];
        if (word == "--pairs")
            pairs = std::atoi(value.c_str());
        else if (word == "--label")
            label = value;
        else if (word == "--a-map")
            sides[0].Map = value;
        else if (word == "--b-map")
            sides[1].Map = value;
        else if (word == "--a-first")
            sides[0].First = value;
        else if (word == "--a-out")
            sides[0].Command.Stdout = value;
        else if (word == "--b-out")
            sides[1].Command.Stdout = value;
        else if (word == "--workdir")
            workdir = value;
        else if (word == "--max-ratio")
            maxRatio = std::atof(value.c_str());
        else if (word == "--max-memory-ratio")
            maxMemoryRatio = std::atof(value.c_str());
        else {
            std::fprintf(stderr, "bench_pair: unknown option %s\n", word.c_str());
            return 2;
        }
    }
    if (sides[0].Command.Argv.empty() || sides[1].Command.Argv.empty() || pairs < 1) {
        std::fprintf(stderr, "usage: bench_pair [options] -- A... -- B...\n");
        return 2;
    }
    MapWatcher watcher;
    if ((!sides[0].Map.empty() || !sides[1].Map.empty()) && !watcher.Open()) {
        std::fprintf(stderr, "bench_pair: no X display with XTest\n");
        return 2;
    }
    auto run = [&](const Side& side, Measured& result) {
        return side.Map.empty() ? RunCommand(side, workdir, result)
                                : RunWindow(side, workdir, watcher, result);
    };
    std::vector<double> ta, tb, ma, mb, timeRatios, memoryRatios;
    for (int i = 0; i <= pairs; ++i) {
        Measured a, b;
        const bool aFirst = i % 2 == 0;
        const bool ok =
            aFirst ? run(sides[0], a) && run(sides[1], b) : run(sides[1], b) && run(sides[0], a);
        if (!ok) return 1;
        if (i == 0) continue;  // the first pair warms the caches
        ta.push_back(static_cast<double>(a.Ns));
        tb.push_back(static_cast<double>(b.Ns));
        ma.push_back(static_cast<double>(a.PeakKib));
        mb.push_back(static_cast<double>(b.PeakKib));
        timeRatios.push_back(ta.back() / tb.back());
        memoryRatios.push_back(ma.back() / mb.back());
    }
    std::printf("%s (%d pairs)\n", label.c_str(), pairs);
    Print("time", ta, tb, timeRatios, "ms", 1e-6);
    Print("memory", ma, mb, memoryRatios, "MiB", 1.0 / 1024);
    int status = 0;
    if (maxRatio > 0) {
        const bool met = Median(timeRatios) <= maxRatio;
        std::printf("  time goal A/B <= %.2f: %s\n", maxRatio, met ? "met" : "MISSED");
        if (!met) status = 1;
    }
    if (maxMemoryRatio > 0) {
        const bool met = Median(memoryRatios) <= maxMemoryRatio;
        std::printf("  memory goal A/B <= %.2f: %s\n", maxMemoryRatio, met ? "met" : "MISSED");
        if (!met) status = 1;
    }
    std::fflush(stdout);
    return status;
}
