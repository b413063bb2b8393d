/*
 * Checks how steering, speed and tilt roll the camera mount. Each case starts its own ride, sets
 * the bike's steering directly and reads the roll back from the lean target's local rotation.
 */
#include <gtest/gtest.h>

#include "rider/CameraLean.h"
#include "support/ControlsFixture.h"

namespace ls::test {
namespace {

// Turns the upper half of a 0 to 360 reading negative, so 359.7 degrees compares as -0.3.
float Signed(float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

TEST(CameraLean, RollsPerFrameOfSteeringLessTheFasterItGoes) {
    // degrees of roll in one frame of steering right, with the return switched off
    const std::pair<float, float> cases[] = {{0.0f, -0.3f}, {322.2f, 0.0f}, {644.4f, 0.3f}};
    // The expected roll is a straight line in speed, 0.3 * (speed / 322.2 - 1), so it crosses zero
    // at 322.2 and changes sign beyond it.
    for (auto [speed, roll] : cases) {
        ControlsFixture ride;
        ride.Begin(1, 1);
        CameraLean* lean = ride.bike->GetComponent<CameraLean>();
        lean->leanSpeed = 0.0f;
        ride.Pin(speed);
        ride.bike->steerInput = 0.5f;
        ride.Frame();
        EXPECT_NEAR(Signed(lean->target->localRotation().EulerAngles().z), roll, 1e-3f) << speed;
        EXPECT_EQ(lean->currentSpeed, speed);
    }
}

TEST(CameraLean, InTiltSteeringTheRollScaleIsThreeTimesTheTiltAndItEasesBack) {
    ControlsFixture ride;
    ride.Begin(0, 1);
    CameraLean* lean = ride.bike->GetComponent<CameraLean>();
    ride.keys().acceleration = {-0.5f, 0, 0};
    ride.bike->steerInput = -0.1f;
    ride.Frame();
    // Three times the tilt of -0.5.
    EXPECT_FLOAT_EQ(lean->accelInput, -1.5f);
    EXPECT_GT(Signed(lean->target->localRotation().EulerAngles().z), 0.0f);
    ride.keys().acceleration = {};
    ride.bike->steerInput = 0.0f;
    ride.scene.RunFor(3.0);
    EXPECT_NEAR(Signed(lean->target->localRotation().EulerAngles().z), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace ls::test
