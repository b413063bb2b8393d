#pragma once

#include <vector>

namespace ls {

/// Prints the cost of a frame of logic and physics against the number of live traffic cars.
void PrintTrafficFigures(const std::vector<int>& counts = {10, 50, 200, 1000});

}  // namespace ls
