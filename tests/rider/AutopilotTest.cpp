#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "rider/Autopilot.h"
#include "support/ControlsFixture.h"

namespace ls::test {
namespace {

// The autopilot rides the controls' scene with a car standing in its lane ahead.
struct AutopilotRide : ControlsFixture {
    void Ride(int steerMode, bool keyboard, float steerSpeed = 14.0f) {
        GameObject& pilot = scene->CreateObject("Autopilot");
        pilot.AddComponent<Autopilot>();
        scene->DontDestroyOnLoad(pilot);
        Begin(steerMode, 1, keyboard, steerSpeed);
        GameObject& car = scene->CreateObject("Car");
        car.SetTag("Traffic Car");
        car.transform().SetPosition({5, 0, 45});
        auto& body = car.AddComponent<BoxCollider>();
        // the game's hatchback, half as large again as life, standing on the road
        body.size = {2.7f, 2.175f, 6};
        body.center = {0, 1.0875f, 0};
        Pin(80.0f);
    }
    bool HornSounded() {
        for (auto& c : input->gameObject().components())
            if (auto* source = dynamic_cast<AudioSource*>(c.get())) return source->playCount() > 0;
        return false;
    }
};

TEST(Autopilot, LinesUpBesideTheCarAheadThroughEveryModesControls) {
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
        ride.scene.RunFor(3.0);
        // inside the hatchback's score volume (5.1 m each side of its centre), clear of its body
        const float offset = std::fabs(ride.bike->transform().position().x - 5.0f);
        EXPECT_GE(offset, 2.85f) << c.what;
        EXPECT_LE(offset, 5.1f) << c.what;
        EXPECT_NEAR(ride.bike->steerInput, 0.0f, 0.05f) << c.what;
    }
}

TEST(Autopilot, SoundsTheHornAtACarItsProbeFindsInItsWay) {
    AutopilotRide ride;
    ride.Ride(0, false, 0.0f);  // a bike that cannot steer stays behind the car
    ride.scene.RunFor(0.5);
    EXPECT_TRUE(ride.HornSounded());
}

TEST(Autopilot, BrakesWhenNoLineIsClear) {
    AutopilotRide ride;
    ride.Ride(1, false);
    ride.scene->Find("Car")->transform().SetPosition({5, 0, 12});
    // cars close ahead all across the road, with no gap a bike passes through
    for (float x = -18.0f; x <= 18.0f; x += 3.0f) {
        GameObject& car = ride.scene->CreateObject("Car");
        car.SetTag("Traffic Car");
        car.transform().SetPosition({x, 0, 12});
        car.AddComponent<BoxCollider>().size = {2, 1.5f, 4};
    }
    ride.scene.RunFor(0.3);
    EXPECT_TRUE(ride.bike->isBrake);
}

}  // namespace
}  // namespace ls::test
