#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/PrefKeys.h"
#include "menus/RideStarter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ride/GameManager.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

TEST(RideStarter, TheGarageShowsTheBalanceAndItsButtonStartsTheFirstRide) {
    TestScene scene;
    scene.prefs->SetInt(keys::kDollars, 1234);
    scene->LoadSceneNow("Garage");
    scene.Run(1);
    auto* starter = scene->FindObjectOfType<RideStarter>();
    ASSERT_NE(starter, nullptr);
    EXPECT_EQ(starter->balanceText->text(), "1234");
    scene->Find("RideButton")->GetComponent<Button>()->OnSubmit();
    // the ride is read on another thread: frames go on until it is there, for ten seconds at most
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (scene->sceneName() != "Level1" && std::chrono::steady_clock::now() < giveUp) {
        scene.Run(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(scene->sceneName(), "Level1");
    scene.Run(2);
    EXPECT_NE(scene->FindObjectOfType<GameManager>(), nullptr);
}

}  // namespace
}  // namespace ls::test
