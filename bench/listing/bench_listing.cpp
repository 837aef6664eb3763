// bench_listing <file>: lists a results file and reads its last record, as the record chooser
// does, then prints the number of records and the last record's total time.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/test_run.h"
#include "storage/results_format.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_listing <results file>\n");
        return 2;
    }
    const std::string path = argv[1];
    std::vector<std::string> texts;
    ListedText listed;
    int code = ListRecordsInFile(path, texts, &listed);
    if (code != 0) {
        std::fprintf(stderr, "listing failed: I/O result %d\n", code);
        return 1;
    }
    TTestRun run;
    if (!texts.empty()) {
        bool changed = false;
        code = ReadListedRecordFromFile(path, static_cast<int>(texts.size()) - 1, run,
                                        RecordLayout::Full, listed, changed);
        if (code != 0 || changed) {
            std::fprintf(stderr, "reading failed: I/O result %d\n", code);
            return 1;
        }
    }
    double total = 0;
    for (double time : run.HitTimes) total += time;
    std::printf("%zu records; last \"%s\", total %s\n", texts.size(),
                texts.empty() ? "" : texts.back().c_str(), FormatTime(total).c_str());
    return 0;
}
