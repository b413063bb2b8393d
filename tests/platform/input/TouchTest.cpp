/*
 * Follows pointers through their phases, from Began to Ended. SetPointer records a position and
 * whether the pointer is down, and the next BeginFrame turns that into the touch list. An ended
 * touch is listed for one more frame and then dropped, so tests need a further BeginFrame to see
 * it go.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace ls {
namespace {

TEST(Touch, FingerGoesThroughItsPhasesAndIsListedOnceEnded) {
    Input input;
    input.SetPointer(3, {10, 20}, true);
    input.BeginFrame(0.016f);
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);

    input.BeginFrame(0.016f);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);

    input.SetPointer(3, {15, 20}, true);
    input.BeginFrame(0.016f);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[0].deltaPosition, (Vec2{5, 0}));

    input.SetPointer(3, {15, 20}, false);
    input.BeginFrame(0.016f);
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);

    input.BeginFrame(0.016f);
    EXPECT_TRUE(input.touches().empty());
}

TEST(Touch, TwoFingersAtOnce) {
    Input input;
    input.SetPointer(0, {1, 1}, true);
    input.SetPointer(kMouseFinger, {50, 60}, true);
    input.BeginFrame(0.016f);
    ASSERT_EQ(input.touches().size(), 2u);
    input.SetPointer(0, {1, 1}, false);
    input.BeginFrame(0.016f);
    // The first frame lists the lifted finger as ended and this one drops it, which moves the
    // mouse up to index 0. Touches are therefore told apart by fingerId, not by index.
    input.BeginFrame(0.016f);
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].fingerId, kMouseFinger);
}

TEST(Touch, AClickBetweenTwoFramesIsStillSeen) {
    Input input;
    input.SetPointer(kMouseFinger, {30, 40}, true);
    input.SetPointer(kMouseFinger, {30, 40}, false);
    // Press and release arrived together, so they are spread over two frames: Began now, Ended in
    // the next.
    input.BeginFrame(0.016f);
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.touches()[0].position, (Vec2{30, 40}));
    input.BeginFrame(0.016f);
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    input.BeginFrame(0.016f);
    EXPECT_TRUE(input.touches().empty());
}

}  // namespace
}  // namespace ls
