/*
 * Plays the game's ad flow in real scenes: the garage's reward button, a ride's start, pause and
 * end, and the menu links. AdScene gives a test a fresh fake network and a scene that has already
 * entered the garage. The test then sets the fake's flags, sends events as a network would, and
 * reads back the fake's counters, the stored balance, the time scale and the sound. The manager is
 * reached through a static pointer that is null until the garage has been visited. The last test
 * uses the local ad network in place of the fake.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/PrefKeys.h"
#include "menus/MainMenu.h"
#include "platform/core/Log.h"
#include "platform/services/HouseAd.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ride/GameManager.h"
#include "ride/PauseMenu.h"
#include "services/AdManager.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// The game's garage and rides over a fresh store, with an ad network the test plays by hand.
struct AdScene {
    // Declared before the scene because the scene's initializer uses it; members are built in the
    // order of their declaration. The test shares ownership, so it can send events and read the
    // counters while the game uses the same object.
    std::shared_ptr<FakeAdNetwork> ads = std::make_shared<FakeAdNetwork>();
    TestScene scene{FixtureDir(), 1, {ads}};

    AdScene() { Enter("Garage"); }

    /// Loads the scene at the end of a frame, as the menus and the pause panel do, and starts it.
    void Enter(const std::string& name) {
        // An empty name means that no scene has been loaded yet, so there is no running scene
        // whose frame end could carry out a deferred load. The first load is therefore immediate.
        if (scene->sceneName().empty())
            scene->LoadSceneNow(name);
        else
            scene->LoadScene(name);
        // Two frames are needed: the deferred load happens at the end of the first, and the new
        // scene starts in the second.
        scene.Run(2);
        // A failed ASSERT returns from this function alone. The constructor or test that called
        // Enter carries on after it.
        ASSERT_EQ(scene->sceneName(), name);
    }
    int Dollars() { return scene.prefs->GetInt(keys::kDollars); }
    // Reads the text on screen, not the stored number, so a test can tell a paid reward from a
    // displayed one. Call it with the garage loaded.
    std::string Balance() {
        return scene->Find("Canvas")
            ->transform()
            .Find("CoinPanel/Balance")
            ->gameObject()
            .GetComponent<Label>()
            ->text();
    }
    // The frame run after the event lets work that the game leaves to its next update finish
    // before the test looks.
    void Send(AdEventKind kind) {
        ads->Send(kind);
        scene.Run(1);
    }
    // Carries an amount chosen by the network, so a test can show that this number does not reach
    // the balance.
    void SendReward(int amount) {
        AdEvent event;
        event.kind = AdEventKind::RewardedVideoRewarded;
        event.placement = {"Coins", amount};
        ads->Send(event);
        scene.Run(1);
    }
    /// The garage's reward button, as a player presses it.
    void PressFreeCoins() {
        scene->Find("Canvas")
            ->transform()
            .Find("MainPanel/RewardVideo")
            ->gameObject()
            .GetComponent<Button>()
            ->OnSubmit();
        scene.Run(1);
    }
};

TEST(AdManager, TwoVisitsToTheGarageLeaveOneManagerThatStartedTheNetworkOnce) {
    AdScene s;
    AdManager* first = AdManager::Instance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(s.ads->initializeCalls, 1);
    EXPECT_EQ(s.ads->appKey, "5f3c9a1e");
    EXPECT_EQ(s.ads->interstitialLoads, 1);
    EXPECT_EQ(s.ads->bannerLoads, 1);
    EXPECT_FALSE(s.ads->bannerShown) << "the banner is loaded hidden";
    // The garage is entered again twice, once from a ride and once from the garage itself. The
    // pointer taken on the first visit must survive both, and the load counters must stay at 1.
    s.Enter("Level1");
    s.Enter("Garage");
    s.Enter("Garage");
    EXPECT_EQ(AdManager::Instance, first);
    EXPECT_EQ(s.scene->FindObjectsOfType<AdManager>().size(), 1u);
    EXPECT_EQ(s.scene->Find("ADD")->GetComponent<AdManager>(), first);
    EXPECT_EQ(s.ads->initializeCalls, 1) << "the copies removed themselves before their opening";
    EXPECT_EQ(s.ads->interstitialLoads, 1);
}

// With a starting balance S, the first visit goes from S to S + 200 and the second to S + 400. The
// loop runs twice because the manager outlives the garage's menu, and the second reward has to
// appear on a newly built label.
TEST(AdManager, ARewardedCloseInTheGaragePays200AndShowsTheBalanceAlsoAfterARideAndBack) {
    AdScene s;
    s.ads->videoAvailable = true;
    const int start = s.Dollars();
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        s.PressFreeCoins();
        EXPECT_EQ(s.ads->videoShows, visit);
        EXPECT_EQ(AdManager::Instance->count, visit);
        // The press stores 1 under this key. The test without an available video relies on that
        // when it looks for an unwanted write.
        EXPECT_EQ(s.scene.prefs->GetInt(keys::kAdsType), 1);
        s.Send(AdEventKind::RewardedVideoOpened);
        EXPECT_EQ(s.scene->time().timeScale, 0.0f);
        EXPECT_TRUE(s.scene->audioPaused);
        s.Send(AdEventKind::RewardedVideoStarted);
        s.Send(AdEventKind::RewardedVideoEnded);
        // the network's own amount is logged, never paid: the close pays the fixed 200
        s.SendReward(50);
        // The reward event has arrived but the video is still open, so the balance must still be
        // that of the previous visit.
        EXPECT_EQ(s.Dollars(), start + 200 * (visit - 1));
        s.Send(AdEventKind::RewardedVideoClosed);
        EXPECT_EQ(s.Dollars(), start + 200 * visit);
        EXPECT_EQ(s.Balance(), std::to_string(start + 200 * visit));
        EXPECT_EQ(s.scene->time().timeScale, 1.0f);
        EXPECT_FALSE(s.scene->audioPaused);
        // a ride and back: the garage's new menu shows the next reward
        s.Enter("Level1");
        s.Enter("Garage");
    }
    EXPECT_EQ(AdManager::Instance->rewardedPaid(), 2);
}

TEST(AdManager, TheBackKeyUnderARewardedVideoLeavesTheGarageMenuAsItIs) {
    AdScene s;
    s.ads->videoAvailable = true;
    GameObject& quit = s.scene->Find("Canvas")->transform().Find("QuitConfirm")->gameObject();
    // Press and release get a frame each, so the second tap is seen as a new key press and not as
    // one long hold.
    auto tapEscape = [&] {
        s.scene->input().SetKey(Key::Escape, true);
        s.scene.Run(1);
        s.scene->input().SetKey(Key::Escape, false);
        s.scene.Run(1);
    };
    s.PressFreeCoins();
    s.Send(AdEventKind::RewardedVideoOpened);
    tapEscape();
    EXPECT_FALSE(quit.activeSelf());
    s.Send(AdEventKind::RewardedVideoClosed);
    // once the video is closed the back key is the menu's again
    tapEscape();
    EXPECT_TRUE(quit.activeSelf());
}

TEST(AdManager, NoRewardedVideoAvailableChangesNothingAndShowsNothing) {
    AdScene s;
    // The 7 is a marker. A successful press would store 1, so finding 7 afterwards shows that the
    // press wrote nothing.
    s.scene.prefs->SetInt(keys::kAdsType, 7);
    s.PressFreeCoins();
    EXPECT_EQ(s.ads->videoShows, 0);
    EXPECT_EQ(AdManager::Instance->count, 0);
    EXPECT_EQ(s.scene.prefs->GetInt(keys::kAdsType), 7);
}

// What a close may do when the network reports it twice, or without having shown the ad: the game was
// paused before (a paused ride stands in), and nothing may pay twice or lift the pause it did not put.
TEST(AdManager, AClosedTwiceOrWithoutAShowPaysOnceAndLeavesTheTimeScaleAndSound) {
    struct Case {
        const char* name;
        AdEventKind shown;  // the show or open event, or the close itself when there was none
        AdEventKind closed;
        // Counts the closes sent while something else has paused the game. They come on top of the
        // close that follows a real show, so the "closed twice" cases send three closes in total.
        int closes;
        // The whole payment expected over the case. For the rewarded video it is 200 for the first
        // close, and the two stray closes add nothing.
        int paid;
    };
    const Case cases[] = {
        {"interstitial closed twice", AdEventKind::InterstitialShowSucceeded, AdEventKind::InterstitialClosed,
         2, 0},
        {"interstitial closed without a show", AdEventKind::InterstitialClosed,
         AdEventKind::InterstitialClosed, 1, 0},
        {"rewarded video closed twice", AdEventKind::RewardedVideoOpened, AdEventKind::RewardedVideoClosed, 2,
         200},
        {"rewarded video closed without an open", AdEventKind::RewardedVideoClosed,
         AdEventKind::RewardedVideoClosed, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdScene s;
        const int start = s.Dollars();
        // A case without a show repeats the close event in its first field, and this comparison
        // detects that. Such a case skips straight to the stray close.
        const bool realShow = c.shown != c.closed;
        if (realShow) {
            s.Send(c.shown);
            s.Send(c.closed);
            // The first close lifts the pause the ad itself caused. Without this check, the zero
            // expected further down could simply be left over from the ad.
            EXPECT_EQ(s.scene->time().timeScale, 1.0f);
        }
        // the game is paused by something else when the stray close comes
        s.scene->time().timeScale = 0.0f;
        s.scene->audioPaused = true;
        for (int i = 0; i < c.closes; ++i) s.Send(c.closed);
        EXPECT_EQ(s.scene->time().timeScale, 0.0f);
        EXPECT_TRUE(s.scene->audioPaused);
        EXPECT_EQ(s.Dollars(), start + c.paid);
    }
}

TEST(AdManager, ARideHidesTheBannerAtItsStartAndThePausePanelShowsItUntilResumeRetryOrExit) {
    for (const char* leave : {"Resume", "Retry", "Exit"}) {
        SCOPED_TRACE(leave);
        AdScene s;
        // The banner is switched on directly at the network first. It starts hidden, so without
        // this line the check after entering the ride would pass even if nothing hid it.
        s.ads->DisplayBanner();
        s.Enter("Level1");
        EXPECT_FALSE(s.ads->bannerShown) << "the ride's opening hides it";
        auto* pause = s.scene->FindObjectOfType<PauseMenu>();
        ASSERT_NE(pause, nullptr);
        pause->Pause();
        EXPECT_TRUE(s.ads->bannerShown);
        const std::string how = leave;
        if (how == "Resume") pause->Resume();
        if (how == "Retry") pause->Retry();
        if (how == "Exit") pause->Exit();
        // No frame runs between leaving the panel and this check, so the banner has to be hidden
        // within the call itself. The same holds for showing it in Pause.
        EXPECT_FALSE(s.ads->bannerShown);
    }
}

TEST(AdManager, TheEndOfARideShowsTheBannerAndTheReadyInterstitialOrAsksForOne) {
    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready ? "ready" : "none ready");
        AdScene s;
        s.Enter("Level1");
        s.ads->interstitialReady = ready;
        // Taken after the garage visit, which has already asked for an interstitial. With one
        // ready the count must not move; with none ready it must rise by one.
        const int loads = s.ads->interstitialLoads;
        ASSERT_NE(GameManager::Instance, nullptr);
        GameManager::Instance->EndGame();
        EXPECT_TRUE(s.ads->bannerShown);
        EXPECT_EQ(s.ads->interstitialShows, ready ? 1 : 0);
        EXPECT_EQ(s.ads->interstitialLoads, loads + (ready ? 0 : 1));
    }
}

TEST(AdManager, ARideStartedDirectlyHasNoManagerAndEndsAsBefore) {
    // AdScene is not used here, since its constructor enters the garage and so creates the
    // manager.
    auto ads = std::make_shared<FakeAdNetwork>();
    TestScene scene(FixtureDir(), 1, {ads});
    scene->LoadSceneNow("Level1");
    scene.Run(2);
    EXPECT_EQ(AdManager::Instance, nullptr);
    ASSERT_NE(GameManager::Instance, nullptr);
    GameManager::Instance->EndGame();
    // These are counters that start at zero and go up, so a sum of zero means that none of the
    // four calls was made.
    EXPECT_EQ(ads->initializeCalls + ads->bannerDisplays + ads->interstitialLoads + ads->interstitialShows,
              0);
}

TEST(AdManager, LogsNoMoreThanAShortPrefixOfTheAdvertisingIdentifierAndNeverTheKey) {
    // The capture has to begin before the scene is built, because the manager starts the network
    // while AdScene is being constructed.
    Log::StartCapture();
    AdScene s;
    const std::string log = Log::StopCapture();
    EXPECT_NE(log.find("advertising identifier 0123..."), std::string::npos) << log;
    EXPECT_EQ(log.find("0123456789"), std::string::npos) << log;
    EXPECT_EQ(log.find("5f3c9a1e"), std::string::npos) << log;
}

TEST(AdManager, MoreGamesOpensThePublishersPageAndRateUsOpensNothing) {
    AdScene s;
    // RateUs goes first because MoreGames fills the shell's list of links; in the other order the
    // empty list could not be checked.
    AdManager::Instance->RateUs();
    EXPECT_TRUE(s.scene.system.shell->linksAsked.empty());
    AdManager::Instance->MoreGames();
    EXPECT_EQ(s.scene.system.shell->linksOpened,
              (std::vector<std::string>{"https://store.lanesprinter.example/publisher/lane-sprinter-games"}));
}

TEST(AdManager, ApplicationPauseAndResumeArePassedOn) {
    AdScene s;
    s.scene->SendApplicationPause(true);
    s.scene->SendApplicationPause(false);
    EXPECT_EQ(s.ads->pauses, (std::vector<bool>{true, false}));
}

// With the local ad network, as a test build sets it up: the end of a ride with an interstitial ready
// freezes the game under the house ad until its close button is pressed.
TEST(AdManagerWithLocalNetwork, TheEndOfARideFreezesTheGameUntilCloseAdThenAsksForTheNext) {
    LocalAdNetworkSetup setup;
    setup.requireNetwork = false;
    // Loading takes 0.2 seconds, so the half-second runs below leave enough time for the
    // interstitial to be ready before the ride ends.
    setup.latency = 0.2;
    setup.closeDelay = 1;
    setup.interstitials = {"HouseAd_Bikes"};
    setup.rewardedVideo = "HouseAd_Video";
    setup.banner = "HouseAd_Banner";
    std::shared_ptr<AdNetwork> network = MakeLocalAdNetwork(setup);
    TestScene scene(FixtureDir(), 1, {network});
    scene->LoadSceneNow("Garage");
    scene.RunFor(0.5);
    scene->LoadScene("Level1");
    scene.RunFor(0.5);
    ASSERT_TRUE(network->IsInterstitialReady());
    ASSERT_NE(GameManager::Instance, nullptr);
    GameManager::Instance->EndGame();
    scene.Run(2);
    auto* ad = scene->FindObjectOfType<HouseAd>();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(AdManager::Instance->interstitialsShown(), 1);
    EXPECT_EQ(AdManager::Instance->bannersShown(), 1);
    EXPECT_EQ(scene->time().timeScale, 0.0f);
    EXPECT_TRUE(scene->audioPaused);
    GameObject* close = scene->Find("CloseAd");
    EXPECT_EQ(close, nullptr) << "the close button waits for its delay";
    const double frozen = scene->time().time;
    // The game's own time stands still here, yet the close button must appear. The ad's delay of
    // one second therefore has to run on time that the time scale does not stop.
    scene.RunFor(1.0);
    EXPECT_EQ(scene->time().time, frozen);
    close = scene->Find("CloseAd");
    ASSERT_NE(close, nullptr);
    close->GetComponent<Button>()->OnSubmit();
    scene.Run(2);
    EXPECT_EQ(scene->FindObjectOfType<HouseAd>(), nullptr);
    EXPECT_EQ(scene->time().timeScale, 1.0f);
    EXPECT_FALSE(scene->audioPaused);
    // Closing uses up the shown ad, and two frames are too short for the next to load. The 0.3
    // seconds that follow are longer than the 0.2 seconds of latency.
    EXPECT_FALSE(network->IsInterstitialReady());
    scene.RunFor(0.3);
    EXPECT_TRUE(network->IsInterstitialReady()) << "the next interstitial was asked for on the close";
    EXPECT_TRUE(GameManager::Instance->ended()) << "the ride behind the result stays ended";
}

}  // namespace
}  // namespace ls::test
