/*
 * Checks that the help panel stays for ten seconds of game time, then hides and stores kYes so
 * that later rides keep it hidden. Ride loads the scene again while the preferences stay.
 */
#include <gtest/gtest.h>

#include "data/PrefKeys.h"
#include "ride/StartingHelp.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

struct HelpFixture : ::testing::Test {
    TestScene scene;
    GameObject* panel = nullptr;

    /// A ride scene with the help panel, on the same store as the rides before it.
    void Ride() {
        scene->LoadSceneNow("CoreScene");
        panel = &scene->CreateObject("Help");
        panel->AddComponent<StartingHelp>();
        scene.Run(1);
    }
};

TEST_F(HelpFixture, TheFirstRideShowsTheHelpForTenSecondsAndNoLaterRideShowsIt) {
    Ride();
    scene.RunFor(9.9);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(scene.prefs->GetInt(keys::kFirstHelp), 0);
    // Brings the total from 9.9 to 10.1 seconds, just past the limit.
    scene.RunFor(0.2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(scene.prefs->GetInt(keys::kFirstHelp), keys::kYes);
    Ride();
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(HelpFixture, APauseHoldsTheHelpAndARideLeftEarlyShowsItAgain) {
    Ride();
    scene->time().timeScale = 0.0f;
    scene.RunFor(20);
    EXPECT_TRUE(panel->activeSelf());
    scene->time().timeScale = 1.0f;
    // The paused 20 seconds did not count, so this ride is left after 5 of the 10.
    scene.RunFor(5);
    Ride();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(scene.prefs->GetInt(keys::kFirstHelp), 0);
}

TEST_F(HelpFixture, OnlyTheValueThreeCountsAsShown) {
    // Nonzero, yet not taken as shown.
    scene.prefs->SetInt(keys::kFirstHelp, 1);
    Ride();
    EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
}  // namespace ls::test
