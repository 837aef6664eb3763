#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/random.h"

// The numbers of the grid's 100 cells, cell i (1..100) at index i - 1.
using CellNumbers = std::array<std::int16_t, 100>;
using CellMarks = std::array<bool, 100>;

// Draws a number 0..99 for each cell in turn, drawing again while an earlier cell has it.
void FillNumbers(TRandomGenerator& random, CellNumbers& numbers);

// Splits the cells into 50 random pairs and lets the two cells of each pair swap their numbers
// together with their crossed marks. The generator goes on from where it stands.
void ReshuffleNumbers(TRandomGenerator& random, CellNumbers& numbers, CellMarks& crossed);

// A cell's text: two digits, or two spaces for a crossed number when hit numbers are blanked.
std::string CellText(int number, bool crossed, bool crossOut);
