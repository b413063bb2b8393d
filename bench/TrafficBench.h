#pragma once

#include <vector>

namespace ls {

/// Prints the cost of a frame of logic and physics against the number of live traffic cars.
void PrintTrafficFigures(const std::vector<int>& counts = {10, 50, 200, 1000});

/// The first table only, the game's own cars, each count measured for `seconds` seconds of frames steady
/// and as many with a car replaced each frame: short enough to run under an instruction counter.
void PrintTrafficCarFigures(const std::vector<int>& counts, int seconds);

}  // namespace ls
