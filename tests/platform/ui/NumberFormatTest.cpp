/*
 * Checks grouped number text against a table of value, decimals and expected string, including
 * values with no sensible text.
 */
#include "platform/ui/NumberFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace ls {
namespace {

TEST(FormatGrouped, GroupsThousandsRoundsHalfAwayAndShowsAbsurdValuesSanely) {
    // -0.01 rounds to zero and loses its sign, and 1e30 stops at the largest signed 64-bit
    // integer.
    const std::tuple<double, int, const char*> cases[] = {
        {0, 1, "0.0"},
        {12.34, 1, "12.3"},
        {1234.56, 1, "1,234.6"},
        {0.05, 1, "0.1"},
        {-1234.56, 1, "-1,234.6"},
        {-0.01, 1, "0.0"},
        {1234567, 0, "1,234,567"},
        {std::numeric_limits<double>::quiet_NaN(), 1, "0.0"},
        {std::numeric_limits<double>::infinity(), 1, "0.0"},
        {1e30, 1, "9,223,372,036,854,775,807.0"},
    };
    for (auto [value, decimals, text] : cases) EXPECT_EQ(FormatGrouped(value, decimals), text) << value;
}

}  // namespace
}  // namespace ls
