/*
 * Deals out and rearranges the numbers of the grid without touching any window. Both the deal and
 * the reshuffle draw at random and reject what is already taken, so each number stays on exactly
 * one cell.
 */
#include "engine/grid_numbers.h"

#include <utility>

void FillNumbers(TRandomGenerator& random, CellNumbers& numbers) {
    for (int i = 0; i < 100; ++i) {
        bool duplicate;
        std::int16_t n;
        do {
            n = static_cast<std::int16_t>(random.Random(100));
            duplicate = false;
            for (int j = 0; j < i && !duplicate; ++j) duplicate = numbers[j] == n;
        } while (duplicate);
        numbers[i] = n;
    }
}

namespace {
// Draws cells until a free one comes up, and takes it.
int pickFreeCell(TRandomGenerator& random, std::array<bool, 100>& free) {
    // Needs at least one free cell or it never ends; the 50 pairs take exactly 100, so the last
    // pick still finds one.
    for (;;) {
        const int k = random.Random(100);
        if (free[k]) {
            free[k] = false;
            return k;
        }
    }
}
}  // namespace

void ReshuffleNumbers(TRandomGenerator& random, CellNumbers& numbers, CellMarks& crossed) {
    std::array<bool, 100> free;
    free.fill(true);
    for (int pair = 0; pair < 50; ++pair) {
        const int a = pickFreeCell(random, free);
        const int b = pickFreeCell(random, free);
        std::swap(numbers[a], numbers[b]);
        // The mark moves with its number, so a number already hit stays hit in its new cell.
        std::swap(crossed[a], crossed[b]);
    }
}

std::string CellText(int number, bool crossed, bool crossOut) {
    if (crossed && crossOut) return "  ";
    // Valid for 0 to 99 only: 7 gives "07".
    return std::string{static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
}
