/*
 * Checks how key and stick state set between frames becomes what the game reads. Tests call SetKey
 * or SetAnalogAxis first, then BeginFrame, which moves the axes by the seconds passed and settles
 * the pressed, held and released states, and use the getters last. Where a test runs several
 * frames on one Input, each expected value builds on the frame before, so the order of the rows
 * matters.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace ls {
namespace {

// One frame of the keyboard: which of A and D are held, and what "Horizontal" reads after it.
struct AxisFrame {
    bool a, d;
    float horizontal;
};

TEST(InputAxis, MovesAtTheSensitivityFallsAtTheGravityAndSnapsThroughZero) {
    Input input;
    input.axisSensitivity = 3.0f;
    input.axisGravity = 2.0f;
    // In 0.1 s one held key moves the axis by 3 * 0.1 = 0.3, and rest pulls it back by 2 * 0.1 =
    // 0.2. Turning round restarts from 0, so 0.6 becomes -0.3 rather than 0.3. The fall stops at
    // rest: 0.1 goes to 0, not to -0.1.
    const AxisFrame frames[] = {
        {false, true, 0.3f},  {false, true, 0.6f},  {false, true, 0.9f},  {false, true, 1.0f},  // up, capped
        {false, false, 0.8f}, {false, false, 0.6f},                                             // gravity
        {true, false, -0.3f},                                                                   // snap
        {true, false, -0.6f}, {true, true, -0.4f},  {true, true, -0.2f},  {true, true, 0.0f},   // both: rest
        {false, false, 0.0f}, {false, true, 0.3f},  {false, false, 0.1f}, {false, false, 0.0f},
    };
    int n = 0;
    for (const AxisFrame& f : frames) {
        input.SetKey(Key::A, f.a);
        input.SetKey(Key::D, f.d);
        input.BeginFrame(0.1f);
        EXPECT_NEAR(input.GetAxis("Horizontal"), f.horizontal, 1e-5f) << "frame " << n++;
    }
}

TEST(InputAxis, ArrowsFeedTheSameAxesAndUnknownNamesReadZero) {
    Input input;
    input.SetKey(Key::Left, true);
    input.SetKey(Key::Up, true);
    input.BeginFrame(0.1f);
    EXPECT_NEAR(input.GetAxis("Horizontal"), -0.3f, 1e-6f);
    EXPECT_NEAR(input.GetAxis("Vertical"), 0.3f, 1e-6f);
    EXPECT_EQ(input.GetAxis("Sideways"), 0.0f);
}

TEST(InputAxis, AStickPushedFurtherThanTheKeysWins) {
    Input input;
    input.SetKey(Key::D, true);
    input.SetAnalogAxis(Axis::Horizontal, -0.8f);
    input.BeginFrame(0.1f);
    EXPECT_FLOAT_EQ(input.GetAxis(Axis::Horizontal), -0.8f);
    input.SetAnalogAxis(Axis::Horizontal, 0.1f);
    input.BeginFrame(0.1f);
    // The keys' own value kept ramping while the stick won: 0.3 in the first frame, 0.6 now, which
    // is further from rest than 0.1.
    EXPECT_NEAR(input.GetAxis(Axis::Horizontal), 0.6f, 1e-6f);
    input.SetAnalogAxis(Axis::Horizontal, std::numeric_limits<float>::quiet_NaN());
    input.SetKey(Key::D, false);
    // A full second lets the keys' 0.6 fall back to 0, so a NaN let through from the stick would
    // be all that could show.
    input.BeginFrame(1.0f);
    EXPECT_EQ(input.GetAxis(Axis::Horizontal), 0.0f);
}

// One frame of a key: held or not before the frame, and the three states the game reads in it.
struct KeyFrame {
    bool held;
    bool down, pressed, released;
};

TEST(InputKeys, DownHeldAndReleasedThisFrame) {
    Input input;
    const KeyFrame frames[] = {
        {false, false, false, false}, {true, true, true, false},    {true, true, false, false},
        {false, false, false, true},  {false, false, false, false},
    };
    int n = 0;
    for (const KeyFrame& f : frames) {
        input.SetKey(Key::C, f.held);
        input.BeginFrame(0.016f);
        EXPECT_EQ(input.GetKey(Key::C), f.down) << "frame " << n;
        EXPECT_EQ(input.GetKeyDown(Key::C), f.pressed) << "frame " << n;
        EXPECT_EQ(input.GetKeyUp(Key::C), f.released) << "frame " << n++;
    }
}

TEST(InputKeys, ATapBetweenTwoFramesIsDownForOneFrame) {
    Input input;
    input.SetKey(Key::Space, true);
    // Both changes come before the frame, so the last state alone would hide the tap. The press is
    // kept for the first frame and the release is put off to the second.
    input.SetKey(Key::Space, false);
    input.BeginFrame(0.016f);
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    input.BeginFrame(0.016f);
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    input.BeginFrame(0.016f);
    EXPECT_FALSE(input.GetKey(Key::Space));
}

TEST(InputKeys, EveryGameKeyHasItsOwnState) {
    Input input;
    input.SetKey(Key::Escape, true);
    input.BeginFrame(0.016f);
    // A key that shared Escape's slot would read as held here.
    for (std::size_t i = 0; i < kKeyCount; ++i)
        EXPECT_EQ(input.GetKey(static_cast<Key>(i)), static_cast<Key>(i) == Key::Escape) << i;
}

}  // namespace
}  // namespace ls
