/*
 * Checks that turning a double into a whole number cuts towards zero and gives a defined result
 * for values that a plain cast may not be given.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <limits>

namespace ls {
namespace {

TEST(WholeNumber, TruncatesAndNeverLeavesTheTypesRange) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // Finite values beyond the range stop at the nearest limit, but the infinities count as not a
    // number and give 0.
    const std::pair<double, int> ints[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {kNaN, 0},
        {kInf, 0},
        {-kInf, 0},
        {2147483647.0, kMax},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {1e30, kMax},
        {-2147483648.0, kMin},
        {-2147483649.5, kMin},
        {-1e30, kMin},
    };
    for (auto [value, whole] : ints) EXPECT_EQ(WholeNumber<int>(value), whole) << value;

    constexpr long long kLongMax = std::numeric_limits<long long>::max();
    EXPECT_EQ(WholeNumber<long long>(9.3e18), kLongMax);
    // This is 2^63, one more than the largest long long. The limit itself rounds to the same
    // double, so a test for "greater than the limit" would let it through.
    EXPECT_EQ(WholeNumber<long long>(9223372036854775808.0), kLongMax);
    EXPECT_EQ(WholeNumber<long long>(-1e19), std::numeric_limits<long long>::min());
    EXPECT_EQ(WholeNumber<long long>(1234567890123.7), 1234567890123LL);
}

}  // namespace
}  // namespace ls
