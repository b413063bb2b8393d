#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "rider/Autopilot.h"
#include "support/ControlsFixture.h"

namespace ls::test {
namespace {

// The autopilot rides the controls' scene with a car standing in its lane ahead.
struct AutopilotRide : ControlsFixture {
    void Ride(int steerMode, bool keyboard) {
        GameObject& pilot = scene->CreateObject("Autopilot");
        pilot.AddComponent<Autopilot>();
        scene->DontDestroyOnLoad(pilot);
        Begin(steerMode, 1, keyboard);
        GameObject& car = scene->CreateObject("Car");
        car.SetTag("Traffic Car");
        car.transform().SetPosition({5, 0, 45});
        car.AddComponent<BoxCollider>().size = {2, 1.5f, 4};
        Pin(80.0f);
    }
    bool HornSounded() {
        for (auto& c : input->gameObject().components())
            if (auto* source = dynamic_cast<AudioSource*>(c.get())) return source->playCount() > 0;
        return false;
    }
};

TEST(Autopilot, RidesThroughEveryModesControlsIntoAFreeLane) {
    struct Case {
        const char* what;
        int steerMode;
        bool keyboard;
    };
    const Case cases[] = {
        {"tilt", 0, false}, {"buttons", 1, false}, {"wheel", 2, false}, {"keyboard", 0, true}};
    for (const Case& c : cases) {
        AutopilotRide ride;
        ride.Ride(c.steerMode, c.keyboard);
        ride.scene.RunFor(0.5);
        EXPECT_TRUE(ride.bike->isThrottle) << c.what;
        EXPECT_TRUE(ride.HornSounded()) << c.what;
        ride.scene.RunFor(3.0);
        const float x = ride.bike->transform().position().x;
        EXPECT_NEAR(std::fabs(x - 5.0f), 10.0f, 1.0f) << c.what << ": settled in the next lane, at " << x;
        EXPECT_NEAR(ride.bike->steerInput, 0.0f, 0.05f) << c.what;
    }
}

TEST(Autopilot, BrakesWhenEveryLaneIsBlockedClose) {
    AutopilotRide ride;
    ride.Ride(1, false);
    for (float x : {-15.0f, -5.0f, 15.0f}) {
        GameObject& car = ride.scene->CreateObject("Car");
        car.SetTag("Traffic Car");
        car.transform().SetPosition({x, 0, 12});
        car.AddComponent<BoxCollider>().size = {2, 1.5f, 4};
    }
    ride.scene->Find("Car")->transform().SetPosition({5, 0, 12});
    ride.scene.RunFor(0.3);
    EXPECT_TRUE(ride.bike->isBrake);
}

}  // namespace
}  // namespace ls::test
