/*
 * Turns the on-screen steering wheel with a simulated finger and checks its value, the bike's
 * steering and the knob. Points on the rim are worked out from the wheel's centre, and a pointer
 * is moved between frames to make a turn. The turn counts from where the finger took hold, so the
 * tests grab at the top first.
 */
#include <gtest/gtest.h>

#include "platform/ui/RectTransform.h"
#include "rider/SteeringWheelControl.h"
#include "support/ControlsFixture.h"

namespace ls::test {
namespace {

struct WheelRide : ControlsFixture {
    SteeringWheelControl* wheel = nullptr;
    Vec2 centre;
    // Must run before At, which uses the centre stored here.
    void Ride() {
        Begin(2, 1);
        Frame();
        wheel = Object("Controls/SteeringWheel/Wheel")->GetComponent<SteeringWheelControl>();
        centre = wheel->rect().center();
    }
    // a point on the wheel at `degrees` clockwise from the top
    Vec2 At(float degrees) const {
        // Sine goes to x and cosine to y, so 0 is straight up and 90 gives a point 100 to the
        // right.
        const float a = degrees * kDegToRad;
        return {centre.x + 100 * std::sin(a), centre.y + 100 * std::cos(a)};
    }
};

TEST(SteeringWheelControl, TurningTheWheelRoundSteersAtItsTurnAndLetGoItCentres) {
    WheelRide ride;
    ride.Ride();
    ride.keys().SetPointer(0, ride.At(0), true);
    ride.Frame();
    EXPECT_EQ(ride.wheel->value(), 0.0f);
    EXPECT_EQ(ride.bike->steerInput, 0.0f) << "grabbed, not turned";
    ride.keys().SetPointer(0, ride.At(50), true);
    // The wheel's value is the turn over 100 degrees, so 50 gives 0.5; the bike's steering closes
    // in on it over these frames.
    ride.scene.Run(20);
    EXPECT_NEAR(ride.wheel->value(), 0.5f, 1e-3f);
    EXPECT_NEAR(ride.bike->steerInput, 0.5f, 0.01f);
    ride.keys().SetPointer(0, ride.At(-170), true);  // round the short way: past the full left lock
    ride.scene.Run(20);
    EXPECT_FLOAT_EQ(ride.wheel->value(), -1.0f);
    EXPECT_NEAR(ride.bike->steerInput, -1.0f, 0.01f);
    // This is the same point as 160 degrees, so an angle read only within half a circle of the
    // grab would jump to the right lock.
    ride.keys().SetPointer(0, ride.At(-200), true);  // on round, past half a circle from the grab
    ride.scene.Run(5);
    EXPECT_FLOAT_EQ(ride.wheel->value(), -1.0f) << "stays at the left lock";

    ride.keys().SetPointer(0, ride.At(-200), false);
    ride.Frame();
    // The steering centres within one frame, while the wheel itself gets half a second to spring
    // back.
    EXPECT_EQ(ride.bike->steerInput, 0.0f);
    ride.scene.RunFor(0.5);
    EXPECT_EQ(ride.wheel->value(), 0.0f) << "springs back";
}

TEST(SteeringWheelControl, TheKnobShowsTheTurnOnTheRim) {
    WheelRide ride;
    ride.Ride();
    ride.keys().SetPointer(0, ride.At(0), true);
    ride.Frame();
    ride.keys().SetPointer(0, ride.At(90), true);
    ride.Frame();
    const Vec2 knob = ride.wheel->knob->anchoredPosition();
    EXPECT_NEAR(knob.x, 100.0f, 1e-3f);
    EXPECT_NEAR(knob.y, 0.0f, 1e-3f);
}

TEST(SteeringWheelControl, InButtonSteeringTheWheelIsHidden) {
    ControlsFixture ride;
    ride.Begin(1, 1);
    EXPECT_FALSE(ride.Object("Controls/SteeringWheel")->activeSelf());
    EXPECT_TRUE(ride.Object("Controls/SteerButtons")->activeSelf());
}

}  // namespace
}  // namespace ls::test
