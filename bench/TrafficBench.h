#pragma once

namespace ls {

/// Prints the cost of a frame of logic and physics against the number of live traffic cars.
void PrintTrafficFigures();

}  // namespace ls
