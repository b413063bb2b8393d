#include <gtest/gtest.h>

#include "data/PrefKeys.h"
#include "platform/app/Paths.h"
#include "ride/CollisionController.h"
#include "rider/Autopilot.h"
#include "rider/BikeController.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// The game's own bikes, ridden on the first level without spawned traffic (drive type 3) by the autopilot,
// which keeps clear of the road's own cars, so that no car in the way takes off speed: where each coasts
// and where full throttle tops out.
TEST(BikeTuning, EveryBikeCoastsBetween40And60AndTopsOutBetween200And300WithTheLastFastest) {
    float previousTop = 0;
    for (int bikeIndex = 0; bikeIndex < 4; ++bikeIndex) {
        TestScene scene(DefaultContentDir());
        scene.prefs->SetInt(keys::kCurrentBike, bikeIndex);
        scene.prefs->SetInt(keys::kSelectedDriveType, 3);
        // as the first run seeds them: the throttle is the rider's, not the input system's
        scene.prefs->SetInt(keys::kThrottleMode, static_cast<int>(ThrottleMode::Manual));
        scene.prefs->SetFloat(keys::kSteerSpeed, 14.0f);
        scene->LoadSceneNow("Level1");
        auto* bike = scene->FindObjectOfType<BikeController>();
        ASSERT_NE(bike, nullptr);
        EXPECT_EQ(bike->gameObject().name(), "Racer_" + std::to_string(bikeIndex + 1) + "(Clone)");
        auto& pilot = scene->CreateObject("Autopilot").AddComponent<Autopilot>();
        pilot.planner.riskChance = 0;
        scene.RunFor(30);
        float top = bike->currentSpeed;
        EXPECT_GE(top, 200.0f) << bike->gameObject().name();
        EXPECT_LE(top, 300.0f) << bike->gameObject().name();
        EXPECT_GT(top, previousTop) << bike->gameObject().name();
        previousTop = top;
        pilot.holdThrottle = false;
        scene.RunFor(40);
        EXPECT_GE(bike->currentSpeed, 40.0f) << bike->gameObject().name();
        EXPECT_LE(bike->currentSpeed, 60.0f) << bike->gameObject().name();
        EXPECT_EQ(bike->gameObject().GetComponent<CollisionController>()->crashes(), 0);
    }
}

}  // namespace
}  // namespace ls::test
