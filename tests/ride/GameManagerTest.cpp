/*
 * Checks how a ride ends: what the result panel shows, how many coins the statistics earn, and how
 * the time trial counts down. Most tests load a ride through RideFixture, writing preferences
 * before Load, then set figures on the bike or let the scene run. EndGame turns those figures into
 * label texts and a payment into the kDollars preference, and the tests read both back. The two
 * Reward tests call GameManager's static functions without loading a scene.
 */
#include <gtest/gtest.h>

#include <limits>

#include "data/PrefKeys.h"
#include "platform/audio/AudioSource.h"
#include "ride/CollisionController.h"
#include "ride/PauseMenu.h"
#include "rider/VehicleAudio.h"
#include "support/RideFixture.h"

namespace ls::test {
namespace {

// Call Start before the other helpers, which use the loaded ride's bike and manager. It writes the
// preferences before Load, so the ride starts with them in place.
struct ManagerFixture : ::testing::Test, RideFixture {
    void Start(int driveType, int dollars = 0) {
        scene.prefs->SetInt(keys::kSelectedDriveType, driveType);
        scene.prefs->SetInt(keys::kDollars, dollars);
        Load();
        scene.Run(1);
    }
    AudioSource* Warning() { return manager->gameObject().GetComponent<AudioSource>(); }
    void SetStatistics(float metres, int overtakes, float fast, float oncoming) {
        bike->SetEnabled(false);  // keeps the bike from adding to them
        bike->distanceTravelled = metres;
        bike->grandTimeTotal = fast;
        bike->grandTimeTotalOppositeSide = oncoming;
        manager->totalOvertake = overtakes;
    }
};

// 5678 m counts as 5.67 km and earns 396.9, or 70 per km; 7 overtakes earn 12 each; 12.34 s counts
// as 12.3 at 4.5 a second; 8.76 s counts as 8.8 at 3.9 a second. The exact sum, 570.57, is cut to
// 570, while the parts cut one by one give 396 + 84 + 55 + 34 = 569.
TEST(Reward, WorkedExamplePaysOneMoreThanTheCoinLabelsAddUpTo) {
    GameManager::Reward r = GameManager::ComputeReward(5678, 7, 12.34f, 8.76f);
    EXPECT_FLOAT_EQ(r.distance, 396.9f);
    EXPECT_FLOAT_EQ(r.overtakes, 84.0f);
    EXPECT_FLOAT_EQ(r.highSpeed, 55.35f);
    EXPECT_FLOAT_EQ(r.oncoming, 34.32f);
    EXPECT_EQ(r.total, 570);
}

// Rounding would turn 5678 m into 5.68 and 567 m into 0.57, so these cases tell the two apart.
TEST(Reward, KilometresAreTruncatedToTwoDecimals) {
    for (auto [metres, text] : {std::pair{5678.0f, "5.67"}, std::pair{12345.0f, "12.34"},
                                std::pair{567.0f, "0.56"}, std::pair{45.0f, "0.04"}, std::pair{0.0f, "0.00"}})
        EXPECT_EQ(GameManager::KilometresText(metres), text) << metres;
}

TEST_F(ManagerFixture, EndGameFreezesShowsTheResultAndPaysIntoDollars) {
    Start(0, 1000);
    SetStatistics(5678, 7, 12.34f, 8.76f);
    bike->currentScore = 4321;
    manager->EndGame();
    EXPECT_EQ(scene->time().timeScale, 0.0f);
    EXPECT_TRUE(manager->finishMenu->activeSelf());
    EXPECT_FALSE(manager->healthImage->activeSelf());
    EXPECT_EQ(Text(manager->endMenuScore), "4321");
    EXPECT_EQ(Text(manager->totalDistanceText), "5.67");
    EXPECT_EQ(Text(manager->closeOverTakeText), "7");
    // Seconds are rounded where kilometres are cut: 8.76 s reads 8.8, but 5.678 km reads 5.67.
    EXPECT_EQ(Text(manager->highSpeedText), "12.3");
    EXPECT_EQ(Text(manager->oppositeDirectionText), "8.8");
    EXPECT_EQ(Text(manager->_totalDistanceText), "$ 396");
    EXPECT_EQ(Text(manager->_closeOverTakeText), "$ 84");
    EXPECT_EQ(Text(manager->_highSpeedText), "$ 55");
    EXPECT_EQ(Text(manager->_oppositeDirectionText), "$ 34");
    EXPECT_EQ(Text(manager->_TotalDollar), "570");
    EXPECT_EQ(scene.prefs->GetInt(keys::kDollars), 1570);
}

TEST_F(ManagerFixture, TheResultShowsTheRidesScoreWhereTheDisplayLagsBehindIt) {
    Start(kTimeTrialDriveType);
    auto* combo = bike->GetComponent<CollisionController>();
    ASSERT_NE(combo, nullptr);
    Pin(120);
    scene.RunFor(2);
    ASSERT_GT(bike->currentScore, 0) << "the distance score ticks at speed";
    // the countdown runs out right after a close overtake, before the display's next score tick
    combo->SpawnScorePrefab(100);
    // No frame runs between the overtake and this call, so the panel's figure has to come from
    // currentScore and not from the display.
    manager->EndGame();
    EXPECT_EQ(Text(manager->endMenuScore), std::to_string(bike->currentScore));
}

TEST(ManagerEnd, TheEngineFallsSilentWhenTheRideEndsAndNothingAfterBringsItBack) {
    for (const bool timeTrial : {true, false}) {
        RideFixture ride;
        ride.scene.prefs->SetInt(keys::kSelectedDriveType, timeTrial ? kTimeTrialDriveType : 0);
        ride.scene.prefs->SetFloat(keys::kFxVolume, 1.0f);
        ride.Load();
        ride.scene.Run(1);
        auto* sound = ride.bike->GetComponent<VehicleAudio>();
        auto* crash = ride.bike->GetComponent<CollisionController>();
        auto* menu = ride.scene->FindObjectOfType<PauseMenu>();
        ASSERT_TRUE(sound && sound->engineSource && crash && menu);
        // Without this check, an engine that had not started would pass as silenced.
        ASSERT_TRUE(sound->engineSource->isPlaying());
        if (timeTrial) {
            // From 1 the clock goes to 0 and then to -1, which ends the ride, within the 3.1 s run
            // below.
            ride.manager->checkpointTime = 1;  // the countdown runs out
        } else {
            crash->maxDead = 1;  // the last crash
            crash->Dead();
        }
        ride.scene.RunFor(3.1);
        ASSERT_TRUE(ride.manager->ended()) << "time trial " << timeTrial;
        EXPECT_FALSE(sound->engineSource->isPlaying()) << "time trial " << timeTrial;
        // the pause panel's operations, and an interstitial closed behind the result panel
        menu->Pause();
        menu->Resume();
        ride.scene->time().timeScale = 1.0f;
        ride.scene.RunFor(4);
        EXPECT_FALSE(sound->engineSource->isPlaying()) << "time trial " << timeTrial;
    }
}

// Zeroes keep each label's format: two decimals for kilometres, one for seconds, none for coins.
// The balance staying at 25 shows that there is no minimum payment.
TEST_F(ManagerFixture, AnEmptyRideShowsZeroesAndPaysNothing) {
    Start(0, 25);
    SetStatistics(0, 0, 0, 0);
    manager->EndGame();
    for (auto [label, text] :
         {std::pair{manager->totalDistanceText, "0.00"}, std::pair{manager->closeOverTakeText, "0"},
          std::pair{manager->highSpeedText, "0.0"}, std::pair{manager->oppositeDirectionText, "0.0"},
          std::pair{manager->_totalDistanceText, "$ 0"}, std::pair{manager->_highSpeedText, "$ 0"},
          std::pair{manager->_TotalDollar, "0"}})
        EXPECT_EQ(Text(label), text);
    EXPECT_EQ(scene.prefs->GetInt(keys::kDollars), 25);
}

// The balance starts 100 below the int limit, so adding 570 would overflow by 470. The balance is
// held at the limit while the panel still shows the full 570.
TEST_F(ManagerFixture, ARewardPastTheLargestBalanceStopsThere) {
    Start(0, std::numeric_limits<int>::max() - 100);
    SetStatistics(5678, 7, 12.34f, 8.76f);  // 570 coins
    manager->EndGame();
    EXPECT_EQ(Text(manager->_TotalDollar), "570");
    EXPECT_EQ(scene.prefs->GetInt(keys::kDollars), std::numeric_limits<int>::max());
}

// Converting a NaN or an out-of-range float to an integer is undefined in C++, so such statistics
// must be dealt with before the conversion.
TEST_F(ManagerFixture, AbsurdStatisticsShowAndPayNoNonsense) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        float metres, fast;
        const char *distance, *distanceCoins, *fastText, *total;
        int dollarsAfter;
    };
    // Non-finite statistics count as zero, while huge finite ones stop at a limit. For 1e30 m the
    // hundredths of a kilometre stop at the largest 64-bit integer, which reads as
    // 92233720368547758.07. The total stops at the int limit, and so does the balance.
    const Case cases[] = {
        {kNaN, 0, "0.00", "$ 0", "0.0", "0", 1000},
        {kInf, 0, "0.00", "$ 0", "0.0", "0", 1000},
        {-kInf, kNaN, "0.00", "$ 0", "0.0", "0", 1000},
        {1e30f, 0, "92233720368547758.07", "$ 9223372036854775807", "0.0", "2147483647", kMax},
        {0, 1e30f, "0.00", "$ 0", "9,223,372,036,854,775,807.0", "2147483647", kMax},
    };
    for (const Case& c : cases) {
        RideFixture ride;
        ride.scene.prefs->SetInt(keys::kDollars, 1000);
        ride.Load();
        ride.scene.Run(1);
        ride.bike->SetEnabled(false);
        ride.bike->distanceTravelled = c.metres;
        ride.bike->grandTimeTotal = c.fast;
        ride.manager->EndGame();
        const std::string name = std::to_string(c.metres) + " m, " + std::to_string(c.fast) + " s";
        EXPECT_EQ(Text(ride.manager->totalDistanceText), c.distance) << name;
        EXPECT_EQ(Text(ride.manager->_totalDistanceText), c.distanceCoins) << name;
        EXPECT_EQ(Text(ride.manager->highSpeedText), c.fastText) << name;
        EXPECT_EQ(Text(ride.manager->_TotalDollar), c.total) << name;
        EXPECT_EQ(ride.scene.prefs->GetInt(keys::kDollars), c.dollarsAfter) << name;
    }
}

TEST_F(ManagerFixture, TheRewardIsPaidOnceEvenWhenTheRideIsEndedAgain) {
    Start(0, 0);
    SetStatistics(5678, 7, 12.34f, 8.76f);
    manager->EndGame();
    scene->time().timeScale = 1;  // an interstitial closed behind the result panel
    // Time runs again here, so a payment repeated by a later frame would show up as well as one
    // repeated by the second EndGame; either would make the balance 1140.
    scene.Run(60);
    manager->EndGame();
    EXPECT_EQ(scene.prefs->GetInt(keys::kDollars), 570);
}

TEST_F(ManagerFixture, TimeTrialCountsDownFromOneHundredAndEndsOnMinusOneAfter101Seconds) {
    Start(2, 0);
    EXPECT_TRUE(manager->timeTrialMenu->activeSelf());
    EXPECT_EQ(Text(manager->timeCountText), "100 s");
    const double firstFrame = scene->time().time;
    // The half second puts the checks midway between ticks: 90.5 s hold 90 ticks, which leaves 10,
    // whichever frame a tick falls in.
    scene.RunFor(90.5);
    EXPECT_EQ(Text(manager->timeCountText), "10 s");
    EXPECT_FALSE(Warning()->isPlaying());
    scene.RunFor(1.0);
    EXPECT_EQ(Text(manager->timeCountText), "9 s");
    EXPECT_TRUE(Warning()->isPlaying());
    // Because it loops, the warning would sound on behind the result panel if the end of the ride
    // did not stop it.
    EXPECT_TRUE(Warning()->loop);
    scene.RunFor(9.0);
    EXPECT_EQ(Text(manager->timeCountText), "0 s");
    // Reaching 0 does not end the ride; the rider still has one more second.
    EXPECT_FALSE(manager->ended());
    scene.RunFor(1.0);
    EXPECT_EQ(Text(manager->timeCountText), "-1 s");
    ASSERT_TRUE(manager->ended());
    // The tolerance is one frame at 60 frames a second, since a tick lands on a frame and not on
    // the exact second.
    EXPECT_NEAR(manager->endedAt() - firstFrame, 101.0, 1.0 / 60.0);
    EXPECT_FALSE(Warning()->isPlaying());
    EXPECT_EQ(scene->time().timeScale, 0.0f);
}

TEST_F(ManagerFixture, ThePausedTimeTrialStandsStill) {
    Start(2, 0);
    scene.RunFor(5.5);
    EXPECT_EQ(Text(manager->timeCountText), "95 s");
    scene->time().timeScale = 0;
    scene.RunFor(30);
    EXPECT_EQ(Text(manager->timeCountText), "95 s");
    scene->time().timeScale = 1;
    scene.RunFor(1);
    EXPECT_EQ(Text(manager->timeCountText), "94 s");
}

TEST_F(ManagerFixture, PassingCheckpointsAddsNoTime) {
    Start(2, 0);
    scene.RunFor(2.5);
    manager->CheckpointTime(30);
    // 2.5 s hold two ticks, 100 to 98, and the call with 30 leaves that unchanged.
    EXPECT_EQ(manager->checkpointTime, 98);
}

TEST(ManagerDriveTypes, OnlyTheTimeTrialShowsItsPanelAndOnlyOtherTypesCountDown) {
    struct Case {
        int driveType;
        bool panel, countdown;
    };
    // Panel and countdown are independent: type 2 has both, type 7 counts down without a panel.
    // After 3.5 s a running countdown stands at 97, clearly below 100.
    for (Case c : {Case{0, false, false}, Case{1, false, false}, Case{3, false, false}, Case{2, true, true},
                   Case{7, false, true}}) {
        RideFixture ride;
        ride.scene.prefs->SetInt(keys::kSelectedDriveType, c.driveType);
        ride.scene.prefs->SetInt(keys::kCoins, 1234);
        ride.Load();
        ride.scene.RunFor(3.5);
        EXPECT_EQ(ride.manager->timeTrialMenu->activeSelf(), c.panel) << c.driveType;
        EXPECT_EQ(ride.manager->checkpointTime < 100, c.countdown) << c.driveType;
        EXPECT_EQ(RideFixture::Text(ride.manager->totalScoreText), "1234");
        EXPECT_EQ(GameManager::Instance, ride.manager);
    }
    // The last ride was destroyed with its loop pass, and Instance must not be left pointing at
    // its manager.
    EXPECT_EQ(GameManager::Instance, nullptr);
}

}  // namespace
}  // namespace ls::test
