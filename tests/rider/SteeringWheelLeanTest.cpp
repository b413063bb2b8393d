/*
 * Steers the handlebar component frame by frame inside the ride scene and reads the outcome as the
 * target's local yaw. The first test uses a return speed of 0, so the turns of successive frames
 * simply add up. The second tilts the device and runs a single frame, so turn and return show in
 * one figure.
 */
#include <gtest/gtest.h>

#include "rider/SteeringWheelLean.h"
#include "support/ControlsFixture.h"

namespace ls::test {
namespace {

float Yaw(const Transform& t) {
    float y = t.localRotation().EulerAngles().y;
    // Folds angles above 180 to negatives: a left turn read as 358.6 becomes -1.4.
    return y > 180.0f ? y - 360.0f : y;
}

TEST(SteeringWheelLean, InButtonSteeringEachFrameTurnsTheHandlebarBy028Degrees) {
    ControlsFixture ride;
    ride.Begin(1, 1, false, 0.0f);  // no steering speed: no return
    SteeringWheelLean* bar = ride.bike->GetComponent<SteeringWheelLean>();
    EXPECT_FALSE(bar->isAccel);
    ride.bike->steerInput = 0.3f;
    ride.scene.Run(5);
    EXPECT_NEAR(Yaw(*bar->target), 5 * 0.28f, 1e-3f);
    ride.bike->steerInput = -0.3f;
    ride.scene.Run(10);
    // Ten frames back from +1.4 degrees: 1.4 - 2.8 = -1.4.
    EXPECT_NEAR(Yaw(*bar->target), -5 * 0.28f, 1e-3f);
    ride.bike->steerInput = 0.0f;
    ride.scene.Run(60);
    EXPECT_NEAR(Yaw(*bar->target), -5 * 0.28f, 1e-3f) << "with a steering speed of 0 it never returns";
}

TEST(SteeringWheelLean, ReturnsAtASeventhOfTheSteeringSpeedAndTurnsFourTimesTheTilt) {
    ControlsFixture ride;
    ride.Begin(0, 1);
    SteeringWheelLean* bar = ride.bike->GetComponent<SteeringWheelLean>();
    ride.keys().acceleration = {0.25f, 0, 0};
    ride.bike->steerInput = 0.1f;
    ride.Frame();
    EXPECT_FLOAT_EQ(bar->accelInput, 1.0f);
    const float turned = Yaw(*bar->target);
    // 0.14 degrees, then eased back by 14 / 7 = 2 per second over the frame
    EXPECT_NEAR(turned, 0.14f * (1.0f - 2.0f / 60.0f), 1e-4f);
}

}  // namespace
}  // namespace ls::test
