/*
 * Checks the dial needle's angle against a pinned speed, both after it has settled and after a
 * single frame. Angles are compared as whole rotations, so the dial's fixed 21 degree tilt about x
 * must survive too.
 */
#include <gtest/gtest.h>

#include "rider/Needle.h"
#include "support/ControlsFixture.h"

namespace ls::test {
namespace {

TEST(Needle, SwingsHalfADegreePerKmhAndOnPastItsTopSpeed) {
    // settled angle by speed, with rotationAxis z = 1 and z = -1
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f}, {100.0f, 50.0f}, {200.0f, 100.0f}, {300.0f, 150.0f}};
    for (float sign : {1.0f, -1.0f})
        for (auto [speed, angle] : cases) {
            ControlsFixture ride;
            ride.Begin(1, 1);
            Needle* needle = ride.bike->gameObject().GetComponentInChildren<Needle>();
            needle->rotationAxis = {0, 0, sign};
            ride.Pin(speed);
            // Closing a sixth of the gap per frame, three seconds leave practically nothing of it.
            ride.scene.RunFor(3.0);
            // At 200 with a z of -1 this is -100 degrees.
            const Quat expected = Quat::Euler(21.0f, 0.0f, sign * angle);
            EXPECT_LT(Quat::Angle(needle->transform().localRotation(), expected), 0.05f)
                << speed << " " << sign;
        }
}

TEST(Needle, FollowsTheSpeedAtATenthOfTheGapPerSixthOfASecond) {
    ControlsFixture ride;
    ride.Begin(1, 1);
    Needle* needle = ride.bike->gameObject().GetComponentInChildren<Needle>();
    EXPECT_EQ(needle->rotationAxis.z, -1.0f) << "the game's dials turn clockwise, as the rider sees them";
    ride.Pin(200.0f);
    ride.Frame();
    // one frame closes 10 / 60 of the gap
    const Quat expected = Quat::Euler(21.0f, 0.0f, -100.0f * (10.0f / 60.0f));
    // A sixth of the way to -100 is about -16.7 degrees.
    EXPECT_LT(Quat::Angle(needle->transform().localRotation(), expected), 0.05f);
}

}  // namespace
}  // namespace ls::test
