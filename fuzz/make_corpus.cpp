// Writes the seed corpus of the results-file fuzz target: results files made of records of both
// layouts, written by the program's own record writer, and the odd files a text editor leaves.
// Usage: fuzz_make_corpus <directory>

#include <cstdio>
#include <string>

#include "engine/test_run.h"
#include "fuzz/fuzz_input.h"
#include "storage/results_format.h"

namespace {

TTestRun Run(int seed) {
    TTestRun run;
    // Numbers divisible by seed + 2 get no time: seed 1 leaves 0, 3, 6 and so on at zero, while
    // number 4 gets 0.37 * 4 + 1 = 2.48.
    for (int n = 0; n < 100; ++n) run.HitTimes[n] = n % (seed + 2) == 0 ? 0 : 0.37 * n + seed;
    run.Correction = -1.5 * seed;
    run.PracticeTime = 2.25 * seed;
    return run;
}

std::string Full(const char* key, int seed) {
    return FormatRecord(key, Run(seed), RecordLayout::Full);
}
std::string Basic(const char* key, int seed) {
    return FormatRecord(key, Run(seed), RecordLayout::Basic);
}

std::string WithoutLineEnd(std::string record) {
    record.resize(record.size() - 2);
    return record;
}

// Only a CR ends a line in this format, so joined records stripped of it read as one long line.
std::string LfOnly(std::string text) {
    std::string out;
    for (char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

// The two leading bytes carry k and pieceSize - 1, so a pieceSize of 1 to 64 comes back unchanged
// from SplitFuzzInput: 7 is stored as 6, and 1 + 6 % 64 is 7.
bool Write(const std::string& directory, const char* name, int k, int pieceSize,
           const std::string& file) {
    const std::string path = directory + "/" + name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    const std::string bytes = MakeFuzzInput(k, pieceSize, file);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; a failed flush also
    // counts.
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::string longKey = "Sesión de la mañana del lunes";
    // The &= below does not short-circuit, so after one failed file the rest are still written.
    bool ok = true;
    ok &= Write(dir, "full-three", 1, 7, Full("5/3/1993", 0) + Full("Ana", 1) + Full("Ana", 2));
    ok &= Write(dir, "basic-one", 0, 64, Basic("12/10/2024", 3));
    ok &= Write(dir, "both-layouts", 2, 13,
                Full("completo", 1) + Basic("basico", 2) + Full("otra vez", 3));
    ok &= Write(dir, "full-read-by-basic", 0, 3, Full("José Ñandú", 4));
    ok &=
        Write(dir, "end-mark-after", 2, 5, Full("uno", 1) + Full("dos", 2) + "\x1a" + "oculto\r\n");
    // The mark falls inside field 103, and 7,5 becomes field 104, beyond the last one a full
    // record stores.
    ok &= Write(dir, "end-mark-in-record", 0, 9, WithoutLineEnd(Full("z", 1)) + "\x1a\t7,5\r\n");
    ok &= Write(dir, "lf-only", 0, 17, LfOnly(Full("lf", 1) + Basic("lf2", 2)));
    ok &= Write(dir, "empty-line", 2, 11, Full("antes", 1) + "\r\n" + Full("después", 2));
    ok &= Write(dir, "empty-file", 0, 1, "");
    ok &= Write(dir, "foreign-line", 1, 21,
                "Una línea de otro programa, sin tabuladores\r\n" + Full("tras", 5));
    ok &= Write(dir, "no-last-line-end", 1, 2, Full("a", 1) + WithoutLineEnd(Basic("b", 2)));
    ok &= Write(dir, "long-key", 0, 40, Full(longKey.c_str(), 6));
    // Fields 2 to 12 try number spellings for HitTimes[0] to [10]; the line ends there, so later
    // times keep their values.
    ok &= Write(dir, "numbers", 0, 4,
                "k\t0\t12,5\t12.5\t1,234,5\t\t1e2\t-3,25\t+7\t  4,5\tx\t1E400\t,5\r\n");
    ok &= Write(dir, "cr-only", 1, 6, "uno\rdos\tsin\r\rtres\n\r\n");
    ok &= Write(dir, "negative-k", -1, 8, Full("nada", 1));
    ok &= Write(dir, "past-the-end", 5, 8, Full("a", 1) + Full("b", 2));
    return ok ? 0 : 1;
}
