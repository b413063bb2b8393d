/*
 * Starts and ends wheelies through the input system at pinned speeds and checks that the wheelie
 * component, the bike's flag and the animator's pose agree. Longer runs then measure how the body
 * pitches and leans. Each ride pins its speed and runs one frame before a wheelie is asked for.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "rider/Wheelie.h"
#include "support/ControlsFixture.h"

namespace ls::test {
namespace {

// an angle in degrees as -180 to 180
float Signed(float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

struct WheelieRide : ControlsFixture {
    Wheelie* wheelie = nullptr;
    void Ride(float speed) {
        Begin(1, 1);
        wheelie = scene->FindObjectOfType<Wheelie>();
        Pin(speed);
        Frame();
    }
    bool Posed() { return wheelie->GetComponent<Animator>()->GetBool("Wheelie"); }
};

struct WheelieTest : ::testing::Test, WheelieRide {};

TEST_F(WheelieTest, NeedsAtLeast43AndEndsAssoonAsTheBikeIsSlower) {
    struct Case {
        float speed;
        bool lifts;
    };
    for (const Case c : {Case{42.0f, false}, Case{42.99f, false}, Case{43.0f, true}, Case{120.0f, true}}) {
        // Each speed gets a new scene, so a wheelie begun in one case cannot carry over to the
        // next.
        WheelieRide ride;
        ride.Ride(c.speed);
        ride.input->StartWheelie();
        // No frame runs between the request and these checks: flag and pose must change within the
        // call itself.
        EXPECT_EQ(ride.wheelie->isOn(), c.lifts) << c.speed;
        EXPECT_EQ(ride.bike->isWheelie, c.lifts) << c.speed;
        EXPECT_EQ(ride.Posed(), c.lifts) << c.speed;
    }
    Ride(43.0f);
    input->StartWheelie();
    Frame();
    EXPECT_TRUE(bike->isWheelie);
    // No second request is made here; the drop below 43 alone must end the wheelie during the next
    // frame.
    Pin(42.9f);
    Frame();
    EXPECT_FALSE(wheelie->isOn());
    EXPECT_FALSE(bike->isWheelie);
    EXPECT_FALSE(Posed());
    input->StartWheelie();
    EXPECT_FALSE(wheelie->isOn()) << "too slow to start one";
}

TEST_F(WheelieTest, ThePoseDragsTheBodyUpAndOffAgainTheBikeStraightensIt) {
    Ride(80.0f);
    Transform& body = *bike->carBody;
    input->StartWheelie();
    scene.RunFor(1.5);
    EXPECT_LT(Signed(body.rotation().EulerAngles().x), -10.0f) << "the front wheel is up";
    // The same call made during a wheelie ends it.
    input->StartWheelie();
    scene.RunFor(3.0);
    EXPECT_LT(Quat::Angle(body.rotation(), bike->transform().rotation()), 1.0f);
}

TEST_F(WheelieTest, SteeringLeansTheLiftedBodyInsteadOfTheBike) {
    Ride(80.0f);
    input->StartWheelie();
    scene.RunFor(1.0);
    Transform& body = *bike->carBody;
    const Quat before = body.rotation();
    bike->steerInput = 0.5f;
    wheelie->leanValue = 0.3f;
    Frame();
    // the bike's own lean is suspended: only the wheelie's 0.3 degree, eased towards the pose
    const float roll = Signed(body.rotation().EulerAngles().z) - Signed(before.EulerAngles().z);
    EXPECT_LT(roll, 0.0f);
    // The bound leaves 0.01 degree of tolerance beyond the full 0.3.
    EXPECT_GT(roll, -0.31f);
}

}  // namespace
}  // namespace ls::test
