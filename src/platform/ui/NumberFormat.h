#pragma once

#include <string>

namespace ls {

/// Rounds half away from zero to `decimals` places.
double RoundTo(double value, int decimals);

/// A number with `decimals` places and thousands grouped by commas, rounded half away from zero:
/// FormatGrouped(1234.56, 1) is "1,234.6", FormatGrouped(0, 1) is "0.0".
std::string FormatGrouped(double value, int decimals);

/// Digits of a non-negative whole number, padded with leading zeros to `width`.
std::string ZeroPadded(long long value, int width);

}  // namespace ls
