#pragma once

// The arguments of the lock holder, alike on every system:
//   lock_holder FILE HOLD_MS [LINE [COUNT [PAUSE_MS]]]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

struct LockHolderArgs {
    const char* file = nullptr;
    std::chrono::milliseconds hold{0};   // how long the lock is held after the line is written
    bool write = false;                  // whether a line is appended under each lock
    std::string line;                    // the line with its CR LF
    int count = 1;                       // how many times the lock is taken
    std::chrono::milliseconds pause{0};  // how long it waits between two locks
};

// Reads the arguments; false, with the usage on standard error, when there are too few.
inline bool ReadLockHolderArgs(int argc, char** argv, LockHolderArgs& args) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE HOLD_MS [LINE [COUNT [PAUSE_MS]]]\n", argv[0]);
        return false;
    }
    args.file = argv[1];
    args.hold = std::chrono::milliseconds(std::atoi(argv[2]));
    args.write = argc > 3;
    args.line = args.write ? std::string(argv[3]) + "\r\n" : std::string();
    args.count = argc > 4 ? std::atoi(argv[4]) : 1;
    args.pause = std::chrono::milliseconds(argc > 5 ? std::atoi(argv[5]) : 0);
    return true;
}
