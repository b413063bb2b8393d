/*
 * Turns numbers into display text by scaling to whole units of the last decimal place, rounding
 * there, then splitting the result into whole part and decimals.
 */
#include "platform/ui/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/Math.h"

namespace ls {

double RoundTo(double value, int decimals) {
    double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

std::string FormatGrouped(double value, int decimals) {
    double scale = std::pow(10.0, decimals);
    // Rounding comes before the split so that a carry reaches the whole part: 9.96 with one
    // decimal scales to 100 and prints "10.0".
    double scaled = std::round(std::fabs(value) * scale);
    const long long whole = WholeNumber<long long>(scaled / scale);
    // a whole part stopped at the largest number has no meaningful decimals
    const long long fraction =
        whole == std::numeric_limits<long long>::max() ? 0 : WholeNumber<long long>(std::fmod(scaled, scale));
    std::string digits = std::to_string(whole);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: "1234" breaks before the 2.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    // The sign depends on the rounded amount, so -0.04 with one decimal gives "0.0", not "-0.0".
    std::string text = (value < 0 && scaled > 0 ? "-" : "") + grouped;
    if (decimals > 0) {
        text += '.';
        text += ZeroPadded(fraction, decimals);
    }
    return text;
}

std::string ZeroPadded(long long value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

}  // namespace ls
