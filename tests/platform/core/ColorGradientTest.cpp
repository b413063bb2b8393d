/*
 * Checks how a colour gradient is read from JSON and evaluated. Both tests go through Read, whose
 * ValueError reaches the caller when the text is refused.
 */
#include "platform/core/ColorGradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace ls::test {
namespace {

ColorGradient Read(const char* text) {
    LoadContext ctx(nullptr, "test.json");
    ColorGradient g;
    ReadValue(g, Json::parse(text), ctx);
    return g;
}

TEST(ColorGradient, EvaluatesBetweenItsKeysAndHoldsTheEndKeysBeyondThem) {
    // The keys are given out of order to show the sorting, and two leave out alpha, which then
    // reads as 1.
    const ColorGradient g = Read(R"([{"time": 1, "color": [0, 0, 1]}, {"time": 0.5, "color": [1, 0, 0, 0.5]},
                                     {"time": 0.25, "color": [0, 1, 0]}])");
    ASSERT_EQ(g.keys.size(), 3u);
    EXPECT_EQ(g.keys[0].time, 0.25f) << "kept in time order";
    EXPECT_EQ(g.Evaluate(-3), (Color{0, 1, 0, 1}));
    EXPECT_EQ(g.Evaluate(0.25f), (Color{0, 1, 0, 1}));
    // 0.375 is halfway between the keys at 0.25 and 0.5, so alpha is halfway between 1 and 0.5,
    // which is 0.75.
    EXPECT_EQ(g.Evaluate(0.375f), (Color{0.5f, 0.5f, 0, 0.75f}));
    EXPECT_EQ(g.Evaluate(0.75f), (Color{0.5f, 0, 0.5f, 0.75f}));
    EXPECT_EQ(g.Evaluate(7), (Color{0, 0, 1, 1}));
    // Time 0 lies before the first key at 0.25, so that key's colour is held.
    EXPECT_EQ(g.Evaluate(std::nanf("")), (Color{0, 1, 0, 1})) << "not a number reads as time 0";
}

TEST(ColorGradient, AFileThatIsNoGradientIsRefusedWithWhatIsWrong) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Each text breaks one rule, except the last: its entries are no keys either, yet the count
    // must be what is reported.
    const Case cases[] = {
        {R"([])", "1 to 8 colour keys, got 0"},
        {R"({"time": 0})", "expected an array"},
        {R"([{"time": 1.5, "color": [1, 1, 1]}])", "[0].time: 1.5 is out of bounds"},
        {R"([{"time": 0}])", "[0]: a colour key needs its color"},
        {R"([{"time": 0, "color": [1, 1, 1], "alpha": 1}])", "[0].alpha: unknown key"},
        {R"([{"time": 0, "color": "red"}])", "[0].color:"},
        {R"([0, 1, 2, 3, 4, 5, 6, 7, 8])", "got 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Read(c.text);
            ADD_FAILURE() << "read";
        } catch (const ValueError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace ls::test
