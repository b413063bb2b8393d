#include "platform/ui/NumberFormat.h"

#include <cmath>
#include <cstdio>

namespace ls {

double RoundTo(double value, int decimals) {
    double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

std::string FormatGrouped(double value, int decimals) {
    double scale = std::pow(10.0, decimals);
    double scaled = std::round(std::fabs(value) * scale);
    auto whole = static_cast<long long>(scaled / scale);
    auto fraction = static_cast<long long>(scaled - static_cast<double>(whole) * scale);
    std::string digits = std::to_string(whole);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    std::string text = (value < 0 && scaled > 0 ? "-" : "") + grouped;
    if (decimals > 0) text += "." + ZeroPadded(fraction, decimals);
    return text;
}

std::string ZeroPadded(long long value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

}  // namespace ls
