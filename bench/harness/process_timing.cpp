/*
 * Launches a child process and gathers its time and peak memory. Each pid from Start must later be
 * waited for by the caller, through Await or waitpid. Await gets the peak from the kernel once the
 * child has ended, whereas PeakKib reads it from /proc and so needs the process still running.
 */
#include "bench/harness/process_timing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

pid_t Start(const Program& command, const std::string& workdir) {
    std::vector<std::string> words = command.Argv;
    // A path is taken from here, not from the folder the program starts in.
    if (words[0].find('/') != std::string::npos) {
        // If realpath fails, the word stays as given.
        if (char* whole = realpath(words[0].c_str(), nullptr)) {
            words[0] = whole;
            std::free(whole);
        }
    }
    std::vector<char*> argv;
    // These pointers refer into words, which must stay alive and unchanged until the spawn.
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // File actions run in order, so a relative output path is opened before the change to workdir
    // and is resolved against this program's folder.
    posix_spawn_file_actions_addopen(&actions, 1, command.Stdout.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The program's own folder, for the ones that look at the folder they start in.
    if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, hence strerror(failed) and not errno.
    if (failed != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(failed));
        return -1;
    }
    return pid;
}

bool Await(pid_t pid, long& peakKib) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    // Filled in even when the program failed; death by a signal also counts as failure below.
    peakKib = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long PeakKib(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    FILE* file = std::fopen(path, "r");
    if (!file) return -1;
    long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        // A line that doesn't match leaves kib at -1, which is then the result if no VmHWM line
        // turns up.
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    }
    std::fclose(file);
    return kib;
}
