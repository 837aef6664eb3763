// results_saver FILE append|overwrite|append-events|overwrite-events|list KEY [COUNT [PAUSE_MS]]
//
// Plays another program that saves into, or lists, the same results file as "Grabar" and
// "Cargar" do: COUNT times (1 by default) it saves the record of a run under KEY followed by
// the number of the save (or lists the file), pausing PAUSE_MS milliseconds between. For each
// operation it prints a line "<code> <microseconds it took>". Exit code 0 when every operation
// answered 0, 1 otherwise. The "-events" modes save as "Grabar" does with a test's events
// (SaverEvents of the save's number) into the events file as well; the others write none, as a
// program that keeps no events.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/test_run.h"
#include "platform/files/text_file.h"
#include "storage/events_file.h"
#include "storage/results_format.h"
#include "tests/lock_tool/saver_events.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: %s FILE append|overwrite|append-events|overwrite-events|list KEY "
                     "[COUNT [PAUSE_MS]]\n",
                     argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const std::string mode = argv[2];
    const std::string key = argv[3];
    const int count = argc > 4 ? std::atoi(argv[4]) : 1;
    const auto pause = std::chrono::milliseconds(argc > 5 ? std::atoi(argv[5]) : 0);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bool allDone = true;
    // VADOV_SAVER_RETRIES_IN_USE=N: a save refused as in use is tried again up to N times.
    const char* retries = std::getenv("VADOV_SAVER_RETRIES_IN_USE");
    const int retriesInUse = retries ? std::atoi(retries) : 0;
    int retried = 0;
    for (int i = 0; i < count; ++i) {
        TTestRun run;
        for (int n = 0; n < 100; ++n) run.HitTimes[n] = (i % 7) + n * 0.25;
        const auto start = std::chrono::steady_clock::now();
        int code = 0;
        if (mode == "list") {
            std::vector<std::string> texts;
            code = ListRecordsInFile(path, texts);
        } else {
            const std::string record =
                FormatRecord(count > 1 ? key + std::to_string(i) : key, run, RecordLayout::Full);
            const bool overwrite = mode.starts_with("overwrite");
            if (mode.ends_with("-events")) {
                const std::string events = FormatEventsBlock(
                    record, "2027-01-03 10:00:00." + std::to_string(i % 100), SaverEvents(i));
                const SaveOutcome outcome = SaveRecordToFile(path, overwrite, record, events);
                code = outcome.Code != 0 ? outcome.Code : outcome.EventsCode;
            } else {
                code = SaveRecordToFile(path, overwrite, record).Code;
                // As an examiner presses "Grabar" again after "in use": where several programs
                // save without a pause, one may be passed over for the whole wait.
                for (int again = 0; code == IoCode::FileInUse && again < retriesInUse; ++again) {
                    ++retried;
                    code = SaveRecordToFile(path, overwrite, record).Code;
                }
            }
        }
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        std::printf("%d %lld\n", code, static_cast<long long>(took.count()));
        allDone = allDone && code == 0;
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    if (retried > 0) std::fprintf(stderr, "%d guardados repetidos tras «en uso»\n", retried);
    return allDone ? 0 : 1;
}
