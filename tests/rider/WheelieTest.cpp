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

// The fixture's scene gives its input system steering buttons: the lean follows the stored mode instead,
// at the start and again whenever the settings are read (on resuming from the pause menu).
TEST_F(WheelieTest, TheLeanFollowsTheStoredSteerModeNotTheScenes) {
    struct Row {
        int stored;  // at the start
        bool tilt;
    };
    const Row rows[] = {{0, true}, {1, false}, {2, false}, {7, false}};  // 7: none sensible, the scene's
    auto roll = [](WheelieRide& ride) {
        ride.wheelie->leanValue = 0.3f;
        ride.input->StartWheelie();
        ride.scene.RunFor(1.0);
        Transform& body = *ride.bike->carBody;
        const Quat before = body.rotation();
        // one frame of steering to the right, by half a tilt in tilt steering
        ride.keys().acceleration = {0.5f, 0, 0};
        ride.bike->steerInput = 0.5f;
        ride.Frame();
        return Signed(body.rotation().EulerAngles().z) - Signed(before.EulerAngles().z);
    };
    auto rollWith = [&](int stored) {
        WheelieRide ride;
        ride.Begin(stored, 1);
        ride.wheelie = ride.scene->FindObjectOfType<Wheelie>();
        ride.Pin(80.0f);
        return roll(ride);
    };
    const float full = rollWith(1);
    EXPECT_LT(full, -0.2f) << "a lean to the right";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        // half a tilt leans half as far in tilt steering, the full lean in the others
        EXPECT_NEAR(rollWith(row.stored), row.tilt ? 0.5f * full : full, 0.01f);
    }
    // changed on the pause menu: the input system reads it again on resuming
    WheelieRide ride;
    ride.Begin(1, 1);
    ride.wheelie = ride.scene->FindObjectOfType<Wheelie>();
    ride.Pin(80.0f);
    ride.scene.prefs->SetInt("SteerMode", 0);
    ride.input->UpdateSettings();
    EXPECT_NEAR(roll(ride), 0.5f * full, 0.01f);
}

}  // namespace
}  // namespace ls::test
