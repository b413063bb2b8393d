/*
 * Plays the local ad network through whole cycles of load, show and close, stepping scene time
 * past each delay and comparing the events its listener receives. LocalAds builds the network and
 * its scene with short fixed delays, so each test can stop just before or just after a change.
 * Calls to the network report nothing at once; their events arrive as frames run, which is why the
 * tests run the scene between a call and its check. Failures are scripted through rates in the
 * setup, and the seed decides which loads are filled.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/HouseAd.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// The local ad network in an empty scene over the game's templates, the shell saying the network is up.
struct LocalAds {
    std::shared_ptr<AdNetwork> network;
    std::unique_ptr<TestScene> scene;
    std::vector<AdEvent> events;

    explicit LocalAds(LocalAdNetworkSetup setup = {}, bool online = true) {
        // The delays and template names replace whatever the caller put in `setup`; the rates and
        // the seed are kept. The tests' running times depend on these numbers.
        setup.latency = 0.5;
        setup.closeDelay = 1;
        setup.videoSeconds = 2;
        setup.interstitials = {"HouseAd_Bikes", "HouseAd_Levels"};
        setup.rewardedVideo = "HouseAd_Video";
        setup.banner = "HouseAd_Banner";
        network = MakeLocalAdNetwork(setup);
        scene = std::make_unique<TestScene>(FixtureDir(), 1,
                                            std::vector<std::shared_ptr<EngineService>>{network});
        // Set before Initialize, so that the first load already finds the network up or down.
        scene->system.shell->reachable = online;
        // The listener holds `this`, so a LocalAds must not be copied or moved once built.
        network->SetListener([this](const AdEvent& e) { events.push_back(e); });
        // Also starts loading a rewarded video: the tests see one become available without asking
        // for it.
        network->Initialize("5f3c9a1e");
    }
    void RunFor(double seconds) { scene->RunFor(seconds); }
    std::vector<AdEventKind> Kinds() const {
        std::vector<AdEventKind> kinds;
        for (const AdEvent& e : events) kinds.push_back(e.kind);
        return kinds;
    }
    void PressClose() {
        GameObject* close = (*scene)->Find("CloseAd");
        // An ASSERT leaves only this function, so after a failure here the calling test still goes
        // on.
        ASSERT_NE(close, nullptr) << "no close button shown";
        close->GetComponent<Button>()->OnSubmit();
    }
};

using K = AdEventKind;

TEST(LocalAdNetwork, ALoadAnswersAfterItsLatencyAndAShowReportsOpenedShownAndLaterClosed) {
    LocalAds ads;
    ads.network->LoadInterstitial();
    // 0.45 s falls short of the 0.5 s latency, and the further 0.1 s goes past it.
    ads.RunFor(0.45);
    EXPECT_TRUE(ads.events.empty());
    EXPECT_FALSE(ads.network->IsInterstitialReady());
    ads.RunFor(0.1);
    // The video comes first because its load began in Initialize, before the interstitial was
    // asked for.
    ASSERT_EQ(ads.Kinds(), (std::vector<K>{K::RewardedVideoAvailabilityChanged, K::InterstitialReady}));
    ads.events.clear();
    ads.network->ShowInterstitial();
    EXPECT_TRUE(ads.events.empty()) << "nothing is reported inside the call";
    ads.scene->Run(1);
    EXPECT_EQ(ads.Kinds(), (std::vector<K>{K::InterstitialOpened, K::InterstitialShowSucceeded}));
    ASSERT_NE((*ads.scene)->FindObjectOfType<HouseAd>(), nullptr);
    // The ad has been up for one frame, far less than the close delay of 1 s.
    EXPECT_EQ((*ads.scene)->Find("CloseAd"), nullptr);
    // the close button's delay counts real frame time: a game standing still does not hold it
    (*ads.scene)->time().timeScale = 0;
    ads.RunFor(1.0);
    ads.PressClose();
    ads.scene->Run(2);
    EXPECT_EQ(ads.events.back().kind, K::InterstitialClosed);
    EXPECT_EQ((*ads.scene)->FindObjectOfType<HouseAd>(), nullptr);
    EXPECT_FALSE(ads.network->IsInterstitialReady()) << "shown once; the next one is loaded anew";
}

TEST(LocalAdNetwork, ARewardedVideoPlaysItsCountdownThenRewardsAndClosesAndComesBack) {
    LocalAds ads;
    ads.RunFor(0.6);
    ASSERT_TRUE(ads.network->IsRewardedVideoAvailable());
    ads.events.clear();
    ads.network->ShowRewardedVideo();
    ads.scene->Run(1);
    EXPECT_EQ(ads.Kinds(), (std::vector<K>{K::RewardedVideoOpened, K::RewardedVideoAvailabilityChanged,
                                           K::RewardedVideoStarted}));
    // Showing the video uses it up, so the change reported here is to not available.
    EXPECT_FALSE(ads.events[1].available);
    HouseAd* video = (*ads.scene)->FindObjectOfType<HouseAd>();
    ASSERT_NE(video, nullptr);
    Label* value = video->countdown.get();
    ASSERT_NE(value, nullptr);
    ads.RunFor(0.5);
    // The countdown rounds up: after about 0.5 s of the 2 s video some 1.5 s are left, shown as 2.
    // One second later about 0.5 s is left, shown as 1.
    EXPECT_EQ(value->text(), "2");
    EXPECT_EQ((*ads.scene)->Find("CloseAd"), nullptr) << "no closing before the video has played";
    ads.RunFor(1.0);
    EXPECT_EQ(value->text(), "1");
    // Brings the playing time to about 2.1 s, past the end, so the close button is there to press.
    ads.RunFor(0.6);
    // Drops the events for the video's end and its reward, leaving the close alone to be compared.
    ads.events.clear();
    ads.PressClose();
    ads.scene->Run(1);
    ASSERT_EQ(ads.Kinds(), (std::vector<K>{K::RewardedVideoClosed}));
    // The next video takes the 0.5 s latency to load again.
    ads.RunFor(0.6);
    EXPECT_TRUE(ads.network->IsRewardedVideoAvailable());
}

TEST(LocalAdNetwork, TheRewardEventsComeOnceTheVideoHasPlayedBeforeTheClose) {
    LocalAds ads;
    ads.RunFor(0.6);
    ads.network->ShowRewardedVideo();
    ads.RunFor(2.1);
    ads.PressClose();
    ads.scene->Run(1);
    const std::vector<K> kinds = ads.Kinds();
    // Only the last three events matter here; those from loading and opening come before them.
    const std::vector<K> tail(kinds.end() - 3, kinds.end());
    EXPECT_EQ(tail,
              (std::vector<K>{K::RewardedVideoEnded, K::RewardedVideoRewarded, K::RewardedVideoClosed}));
    EXPECT_EQ(ads.events[ads.events.size() - 2].placement.rewardAmount, 200);
}

// Every failure a test build can script through the settings, and the honest one: no network.
TEST(LocalAdNetwork, ScriptedFailuresAndNoNetworkFillNothing) {
    struct Case {
        const char* name;
        double fill, loadFailure, showFailure;
        bool online;
        K event;
        int code;
    };
    // Rates of 0 and 1 leave nothing to chance, so each case fails in one known way.
    const Case cases[] = {
        {"no fill", 0, 0, 0, true, K::InterstitialLoadFailed, ad_errors::kNoFill},
        {"load failure", 1, 1, 0, true, K::InterstitialLoadFailed, ad_errors::kLoadFailed},
        {"show failure", 1, 0, 1, true, K::InterstitialShowFailed, ad_errors::kShowFailed},
        {"no network", 1, 0, 0, false, K::InterstitialLoadFailed, ad_errors::kNoNetwork},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalAdNetworkSetup setup;
        setup.fillRate = c.fill;
        setup.loadFailureRate = c.loadFailure;
        setup.showFailureRate = c.showFailure;
        LocalAds ads(setup, c.online);
        ads.network->LoadInterstitial();
        ads.network->LoadBanner(BannerPosition::Top);
        ads.RunFor(0.6);
        // Called even where the load has failed, to show that such a show puts up no panel.
        ads.network->ShowInterstitial();
        ads.network->DisplayBanner();
        ads.RunFor(0.1);
        bool seen = false;
        for (const AdEvent& e : ads.events)
            if (e.kind == c.event) {
                seen = true;
                EXPECT_EQ(e.error.code, c.code);
            }
        // Without this the loop would pass when the expected event never came.
        EXPECT_TRUE(seen);
        EXPECT_EQ((*ads.scene)->FindObjectOfType<HouseAd>(), nullptr) << "no ad panel shows";
        // The show failure case is left out because its loads succeed, so a video and a banner may
        // well be there.
        if (c.event == K::InterstitialLoadFailed) {
            EXPECT_FALSE(ads.network->IsRewardedVideoAvailable());
            EXPECT_EQ((*ads.scene)->Find("HouseAd_Banner(Clone)"), nullptr) << "no banner shows";
        }
    }
}

TEST(LocalAdNetwork, TheSameSeedFillsTheSameLoadsAndTheGameRandomNumbersAreUntouched) {
    auto fills = [](uint32_t seed) {
        LocalAdNetworkSetup setup;
        setup.fillRate = 0.5;
        setup.seed = seed;
        LocalAds ads(setup);
        std::vector<bool> filled;
        for (int i = 0; i < 16; ++i) {
            ads.events.clear();
            ads.network->LoadInterstitial();
            ads.RunFor(0.55);
            filled.push_back(ads.network->IsInterstitialReady());
            // A filled ad has to be shown and closed, or it would still be ready in the next round
            // and count as a fill again. The 1.1 s covers the close delay of 1 s.
            if (ads.network->IsInterstitialReady()) {
                ads.network->ShowInterstitial();
                ads.RunFor(1.1);
                ads.PressClose();
                ads.scene->Run(1);
            }
        }
        return std::make_pair(filled, (*ads.scene)->random().Range(0, 1 << 30));
    };
    const auto a = fills(3), b = fills(3);
    EXPECT_EQ(a.first, b.first);
    // Both outcomes must occur among the 16 loads, or two equal lists would prove little.
    EXPECT_NE(std::count(a.first.begin(), a.first.end(), true), 0);
    EXPECT_NE(std::count(a.first.begin(), a.first.end(), false), 0);
    TestScene plain;
    // A scene without ads draws the same number, so the network took none from the game's
    // generator. This relies on both scenes starting from the same seed.
    EXPECT_EQ(a.second, plain->random().Range(0, 1 << 30));
}

TEST(LocalAdNetwork, TheBannerShowsWhereLoadedOnlyWhileDisplayedAndOutlivesSceneLoads) {
    LocalAds ads;
    ads.network->LoadBanner(BannerPosition::Bottom);
    // Hidden before the load has finished, so the banner loads without being shown.
    ads.network->HideBanner();
    ads.RunFor(0.6);
    EXPECT_EQ(ads.events.back().kind, K::BannerLoaded);
    EXPECT_EQ((*ads.scene)->Find("HouseAd_Banner(Clone)"), nullptr);
    ads.network->DisplayBanner();
    GameObject* banner = (*ads.scene)->Find("HouseAd_Banner(Clone)");
    ASSERT_NE(banner, nullptr);
    (*ads.scene)->LoadSceneNow("Level1");
    ads.scene->Run(1);
    // Compares the pointers: the same object must survive the scene load, not a new copy with the
    // same name.
    EXPECT_EQ((*ads.scene)->Find("HouseAd_Banner(Clone)"), banner);
}

}  // namespace
}  // namespace ls::test
