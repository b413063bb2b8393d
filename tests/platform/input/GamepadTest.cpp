/*
 * Checks the gamepad's plain helpers on hand-filled states, with no device: rescaling an axis
 * around its dead zone, reading a trigger or button as pressed, and turning names into buttons.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/Gamepad.h"

namespace ls {
namespace {

TEST(DeadZone, CutsTheMiddleAndRescalesTheRest) {
    struct Case {
        float value, deadZone, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Past the dead zone the rest is stretched to the full range, sign kept: 0.6 in 0.2 gives (0.6
    // - 0.2) / (1 - 0.2) = 0.5. A NaN value reads 0 and a NaN dead zone counts as none. For 0.99
    // in 5.0, the result 0.8 fits a dead zone capped at 0.95: 0.04 / 0.05.
    const Case cases[] = {
        {0.0f, 0.2f, 0.0f},   {0.2f, 0.2f, 0.0f}, {-0.19f, 0.2f, 0.0f}, {0.6f, 0.2f, 0.5f},
        {-0.6f, 0.2f, -0.5f}, {1.0f, 0.2f, 1.0f}, {-1.0f, 0.2f, -1.0f}, {1.5f, 0.2f, 1.0f},
        {0.3f, 0.0f, 0.3f},   {nan, 0.2f, 0.0f},  {0.5f, nan, 0.5f},    {0.99f, 5.0f, 0.8f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ApplyDeadZone(c.value, c.deadZone), c.expected, 1e-5f)
            << c.value << " in a dead zone of " << c.deadZone;
}

TEST(Gamepad, TriggersCountAsPressedPastTheDeadZone) {
    GamepadState pad;
    pad.rightTrigger = 0.15f;
    EXPECT_FALSE(pad.Pressed(PadButton::RightTrigger, 0.2f));
    pad.rightTrigger = 0.25f;
    EXPECT_TRUE(pad.Pressed(PadButton::RightTrigger, 0.2f));
    EXPECT_FALSE(pad.Pressed(PadButton::LeftTrigger, 0.2f));
    pad.buttons[static_cast<std::size_t>(PadButton::Y)] = true;
    EXPECT_TRUE(pad.Pressed(PadButton::Y, 0.2f));
}

TEST(Gamepad, ButtonNamesIgnoreCaseAndSpaces) {
    EXPECT_EQ(PadButtonFromName("Right Trigger"), PadButton::RightTrigger);
    EXPECT_EQ(PadButtonFromName("righttrigger"), PadButton::RightTrigger);
    EXPECT_EQ(PadButtonFromName("DPAD_LEFT"), PadButton::DpadLeft);
    EXPECT_EQ(PadButtonFromName("a"), PadButton::A);
    EXPECT_EQ(PadButtonFromName("Z"), std::nullopt);
    EXPECT_EQ(PadButtonFromName(""), std::nullopt);
    // Round trip: the name given for a button must parse back to that same button.
    for (std::size_t i = 0; i < kPadButtonCount; ++i)
        EXPECT_EQ(PadButtonFromName(PadButtonName(static_cast<PadButton>(i))), static_cast<PadButton>(i));
}

}  // namespace
}  // namespace ls
