// bench_listing_make_file <file> [records]: writes a results file of full-edition records
// (100,000 unless told), each with a date key and 100 times between 0.5 and 5 seconds.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/test_run.h"
#include "platform/files/text_file.h"
#include "storage/results_format.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench_listing_make_file <file> [records]\n");
        return 2;
    }
    // Text that is not a number gives 0 here, so the loop below builds no records.
    const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 100000;
    std::uint32_t seed = 12345;
    // The seed wraps at 32 bits; its high half, scaled by n, gives 0 to n - 1, so next(451) ends
    // at 450 and the longest time is 5.00. The fixed start and order of draws make every run
    // produce the same values.
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 134775813u + 1u;
        return static_cast<std::uint32_t>((std::uint64_t{seed >> 16} * n) >> 16);
    };

    std::string bytes;
    TTestRun run;
    for (long i = 0; i < count; ++i) {
        for (double& time : run.HitTimes) time = (50 + next(451)) / 100.0;
        run.PracticeTime = (1000 + next(2000)) / 100.0;
        run.Correction = -static_cast<double>(next(500)) / 100.0;
        // Days stop at 28 so that every month has them: i = 30 gives 3/2/1993. Keys repeat after
        // 10,080 records.
        std::string key = std::to_string(1 + i % 28) + "/" + std::to_string(1 + i / 28 % 12) + "/" +
                          std::to_string(1993 + i / 336 % 30);
        bytes += FormatRecord(key, run, RecordLayout::Full);
    }

    TextFile file;
    int code = file.Create(argv[1]);
    if (code == 0) code = file.Write(bytes);
    int closed = file.Close();
    // The first failure is the one kept.
    if (code == 0) code = closed;
    if (code != 0) {
        std::fprintf(stderr, "writing failed: I/O result %d\n", code);
        return 1;
    }
    std::printf("%ld records, %zu bytes\n", count, bytes.size());
    return 0;
}
