#include <gtest/gtest.h>

#include <algorithm>

#include "data/PrefKeys.h"
#include "platform/app/Paths.h"
#include "platform/physics/Rigidbody.h"
#include "rider/Autopilot.h"
#include "rider/BikeController.h"
#include "support/TestScene.h"
#include "traffic/TrafficCar.h"

namespace ls::test {
namespace {

// The ride's speed figure is the rider's metres per second; a close overtake scores from 100 on, so
// traffic must cruise well below that whichever bike sets its pace (the hardest bike's is the fastest).
TEST(TrafficPace, CruisingTrafficIsClearlySlowerThanARiderAtOneHundred) {
    for (int bike : {0, 3}) {
        SCOPED_TRACE(bike);
        TestScene scene(DefaultContentDir());
        scene.prefs->SetFloat(keys::kSteerSpeed, 14.0f);
        scene.prefs->SetInt(keys::kCurrentBike, bike);
        scene->LoadSceneNow("Level1");
        scene->CreateObject("Autopilot").AddComponent<Autopilot>().planner.riskChance = 0;
        float fastest = 0;
        int cars = 0;
        for (int second = 0; second < 40; ++second) {
            scene.RunFor(1);
            for (TrafficCar* car : scene->FindObjectsOfType<TrafficCar>()) {
                const auto* body = car->GetComponent<Rigidbody>();
                if (!car->isActive || !body) continue;
                fastest = std::max(fastest, body->velocity().z);
                ++cars;
            }
        }
        EXPECT_GT(cars, 100) << "too little traffic to say";
        EXPECT_LT(fastest, 75.0f);
        EXPECT_GT(fastest, 20.0f) << "the traffic barely moves";
    }
}

}  // namespace
}  // namespace ls::test
