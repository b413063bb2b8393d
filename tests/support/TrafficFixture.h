#pragma once

// Traffic scenes for tests: cars, riders and obstacles placed from the fixture templates, in an
// otherwise empty headless scene.

#include <string>

#include "support/TestScene.h"
#include "traffic/TrafficCar.h"

namespace ls::test {

struct TrafficScene {
    TestScene scene;

    explicit TrafficScene(uint32_t seed = 1) : scene(FixtureDir(), seed) {}

    GameObject& Place(const std::string& tmpl, const Vec3& position, const Quat& rotation = Quat()) {
        return scene->Instantiate(*scene.content->GetTemplate(tmpl), position, rotation);
    }
    /// A traffic car from TestCar, switched on or standing.
    TrafficCar& Car(const Vec3& position, bool active = false, const Quat& rotation = Quat()) {
        TrafficCar& car = *Place("TestCar", position, rotation).GetComponent<TrafficCar>();
        car.isActive = active;
        return car;
    }
    /// The rider, under the name the traffic reads.
    GameObject& Rider(const std::string& name, const Vec3& position = {}) {
        GameObject& rider = Place("TestRider", position);
        rider.SetName(name);
        return rider;
    }
    void Run(int frames) { scene.Run(frames); }
    void RunFor(double seconds) { scene.RunFor(seconds); }
    Engine& engine() { return *scene.engine; }
};

}  // namespace ls::test
